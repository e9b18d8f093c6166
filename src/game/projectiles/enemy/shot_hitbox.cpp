/*
 * Keeps the memory of freed hitboxes in a linked list per thread and hands it out again, last
 * freed first, falling back to the global heap when the list is empty or full.
 */
#include "game/projectiles/enemy/shot_hitbox.h"

namespace kel {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBoxes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBoxes = false;
#else
constexpr bool kKeepBoxes = true;
#endif
#else
constexpr bool kKeepBoxes = true;
#endif

// More than a wave keeps in flight; past it, freed boxes go back to the heap.
constexpr int kMostKept = 1024;

// The link is written into the freed box's own memory, so the list needs no storage of its own.
struct FreeBox {
  FreeBox* next;
};
thread_local FreeBox* free_boxes = nullptr;
thread_local int boxes_kept = 0;

}  // namespace

void* ShotHitbox::operator new(std::size_t size, std::align_val_t align) {
  // Kept blocks all have this exact size and alignment, so any other request goes to the heap.
  if (kKeepBoxes && size == sizeof(ShotHitbox) && align == std::align_val_t{alignof(ShotHitbox)}) {
    if (FreeBox* b = free_boxes) {
      free_boxes = b->next;
      --boxes_kept;
      return b;
    }
  }
  return ::operator new(size, align);
}

void ShotHitbox::operator delete(void* p, std::align_val_t align) noexcept {
  if (kKeepBoxes && p && align == std::align_val_t{alignof(ShotHitbox)} && boxes_kept < kMostKept) {
    auto* b = static_cast<FreeBox*>(p);
    b->next = free_boxes;
    free_boxes = b;
    ++boxes_kept;
    return;
  }
  ::operator delete(p, align);
}

}  // namespace kel
