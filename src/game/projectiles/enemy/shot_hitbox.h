// The hitbox of a monster shot, which is a hitbox like any other but for where its memory
// comes from. A hitbox is 960 bytes on a 64-byte alignment, so the allocator is asked for a
// little over 1 KB for it, and for every request of that size glibc first sweeps its fast
// bins: some 5,000 instructions for each shot made, more than the rest of its parts. The
// boxes of freed shots are kept for the next ones instead (a few hundred at most, on the
// thread that freed them); sanitizer builds take every box from the heap, so that a use
// after free still shows there.
#pragma once

#include <cstddef>
#include <new>

#include "game/combat/hitbox.h"

namespace kel {

class ShotHitbox final : public Hitbox {
 public:
  using Hitbox::Hitbox;

  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::align_val_t align) noexcept;
};

}  // namespace kel
