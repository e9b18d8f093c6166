// Array-backed binary min-heap with a pluggable comparison (negative: a comes first).
// The timeout service orders its pending timeouts with it; ties keep no insertion order.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kel {

template <typename T>
class BinaryHeap {
 public:
  using Compare = std::function<int(const T&, const T&)>;

  explicit BinaryHeap(Compare sort_func) : sort_func_(std::move(sort_func)) {}
  BinaryHeap(std::vector<T> initial_items, Compare sort_func) : sort_func_(std::move(sort_func)) {
    for (auto& it : initial_items) push(std::move(it));
  }

  void push(T item) {
    items_.push_back(std::move(item));
    sift_up(items_.size() - 1);
  }
  // The first item, or none when empty.
  std::optional<T> pop() {
    if (items_.empty()) return std::nullopt;
    std::swap(items_.front(), items_.back());
    T out = std::move(items_.back());
    items_.pop_back();
    if (!items_.empty()) sift_down(0);
    return out;
  }
  const T* peek() const { return items_.empty() ? nullptr : &items_.front(); }
  // Removes the first item equal to `item` (by identity for pointer-like items).
  template <typename Pred>
  bool remove_if_first(Pred pred) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (pred(items_[i])) {
        remove_at(i);
        return true;
      }
    }
    return false;
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // The backing array in heap order, for scans.
  const std::vector<T>& impl() const { return items_; }

 private:
  void remove_at(size_t i) {
    std::swap(items_[i], items_.back());
    items_.pop_back();
    if (i >= items_.size()) return;
    if (i > 0 && sort_func_(items_[i], items_[(i - 1) / 2]) < 0) {
      sift_up(i);
    } else {
      sift_down(i);
    }
  }
  void sift_up(size_t i) {
    while (i > 0) {
      size_t parent = (i - 1) / 2;
      if (sort_func_(items_[parent], items_[i]) <= 0) break;
      std::swap(items_[parent], items_[i]);
      i = parent;
    }
  }
  void sift_down(size_t i) {
    for (;;) {
      size_t l = 2 * i + 1, r = l + 1;
      if (l >= items_.size()) return;
      size_t child = l;
      if (r < items_.size() && sort_func_(items_[l], items_[r]) >= 0) child = r;
      if (sort_func_(items_[child], items_[i]) >= 0) return;
      std::swap(items_[child], items_[i]);
      i = child;
    }
  }

  std::vector<T> items_;
  Compare sort_func_;
};

}  // namespace kel
