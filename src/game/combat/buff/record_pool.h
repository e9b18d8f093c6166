// Live buff records are made and let go on every cast that lands on a target not holding
// the buff (a stage's monsters churn through their statuses every frame). Their memory,
// the record with its shared count in one block, comes from a free list of such blocks,
// so that a warm frame makes them without asking the heap. A record still dies when its
// last owner lets go (its destructor runs and weak pointers expire); only the block is kept.
// Under AddressSanitizer the blocks go back to the heap, so that a use after free is caught.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "game/combat/buff/buff_data.h"

namespace kel {

namespace record_pool {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kKeepBlocks = false;
#else
inline constexpr bool kKeepBlocks = true;
#endif
#else
inline constexpr bool kKeepBlocks = true;
#endif

// Free blocks of one size, per thread (a block freed on another thread joins that one's
// list). Bounded: beyond kMaxKept a freed block goes back to the heap. A list is never
// destroyed, so a record let go late in the process's exit still finds it.
template <std::size_t Size, std::size_t Align>
class FreeBlocks {
  static_assert(Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

 public:
  static constexpr std::size_t kMaxKept = 4096;
  static void* take() {
    if constexpr (kKeepBlocks) {
      std::vector<void*>& free = mine();
      if (!free.empty()) {
        void* p = free.back();
        free.pop_back();
        return p;
      }
    }
    return ::operator new(Size);
  }
  static void give(void* p) {
    if constexpr (kKeepBlocks) {
      std::vector<void*>& free = mine();
      if (free.size() < kMaxKept) {
        free.push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  static std::vector<void*>& mine() {
    thread_local std::vector<void*>* free = new std::vector<void*>();
    return *free;
  }
};

// What allocate_shared uses for the record and its count: single blocks from the free list.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n != 1) return std::allocator<T>{}.allocate(n);
    return static_cast<T*>(FreeBlocks<sizeof(T), alignof(T)>::take());
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1) {
      std::allocator<T>{}.deallocate(p, n);
      return;
    }
    FreeBlocks<sizeof(T), alignof(T)>::give(p);
  }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace record_pool

// A live record copied from another (a row's prototype, as a rule).
inline std::shared_ptr<BuffData> new_record(const BuffData& from) {
  return std::allocate_shared<BuffData>(record_pool::Allocator<BuffData>{}, from);
}

}  // namespace kel
