// Handles to nodes that may be freed: a slot index plus a generation. A handle to a freed
// node reads as null instead of dangling. Slots are reused, generations never, so an old
// handle can not reach a new node that took its slot. Index 0 is never used: a zeroed
// handle is the null handle.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Node;

namespace detail {

struct Slot {
  Node* node = nullptr;
  uint32_t generation = 1;
};

class SlotTable {
 public:
  // Constant-initialised (slot 0, never handed out, is added on first use), so handles
  // read it without a guard for a function-local static.
  constexpr SlotTable() = default;
  uint32_t acquire(Node* n, uint32_t* generation);
  void release(uint32_t index);
  // How many slots were given up so far: a node freed since a count was taken shows as a
  // higher count, so whoever polls handles for freed nodes may skip a poll when it has not
  // moved.
  uint64_t releases() const { return releases_; }
  Node* lookup(uint32_t index, uint32_t generation) const {
    if (index == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.node : nullptr;
  }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint64_t releases_ = 0;
};

extern SlotTable g_slot_table;
inline SlotTable& slots() { return g_slot_table; }

}  // namespace detail

template <typename T = Node>
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(T* node);  // NOLINT: a raw pointer converts to a handle on purpose
  template <typename U>
  NodeRef(const NodeRef<U>& other) : index_(other.index()), generation_(other.generation()) {
    static_assert(std::is_base_of_v<T, U>, "only upcasts convert implicitly");
  }

  T* get() const { return static_cast<T*>(detail::slots().lookup(index_, generation_)); }
  bool valid() const { return get() != nullptr; }
  explicit operator bool() const { return valid(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { index_ = generation_ = 0; }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  bool operator==(const NodeRef& o) const { return index_ == o.index_ && generation_ == o.generation_; }

  // A downcast the caller vouches for; checked in debug builds.
  template <typename U>
  NodeRef<U> cast() const {
    NodeRef<U> r;
    r.index_ = index_;
    r.generation_ = generation_;
    return r;
  }

 private:
  template <typename U>
  friend class NodeRef;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
