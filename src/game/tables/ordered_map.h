// An insertion-ordered map with hashed lookup. Row order decides draws and dispatch, so the
// tables, the catalogue and the pools iterate in the order their entries were first made;
// assigning to an existing key keeps its place.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kel {

template <typename K, typename V, typename Hash = std::hash<K>>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // nullptr when absent.
  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(const K& key) const { return index_.count(key) != 0; }
  // Other key forms (a text view, a number for a RowKey) are converted first.
  template <typename Q>
  V* find(const Q& key) {
    auto it = index_.find(K(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  template <typename Q>
  const V* find(const Q& key) const {
    auto it = index_.find(K(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  template <typename Q>
  bool contains(const Q& key) const {
    return index_.count(K(key)) != 0;
  }

  // A number that changes with every write through operator[], assign and clear, drawn from
  // one process-wide counter: two maps show the same version only when one is a copy of the
  // other, so a cache of what a look-up found may check it instead of looking up again.
  std::uint64_t version() const { return version_; }

  // The entry under the key, made (default value, at the end) on first use.
  V& operator[](const K& key) {
    version_ = next_version();
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }

  // Replaces the value of an existing key in place, or appends a new entry.
  V& assign(const K& key, V value) {
    V& slot = (*this)[key];
    slot = std::move(value);
    return slot;
  }

  // Removes a key, keeping the order of the others; false when it was not there.
  bool erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    for (auto& [k, i] : index_) {
      if (i > at) --i;
    }
    return true;
  }

  void clear() {
    version_ = next_version();
    entries_.clear();
    index_.clear();
  }
  void reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }

  // The i-th entry in order.
  value_type& at_index(std::size_t i) { return entries_[i]; }
  const value_type& at_index(std::size_t i) const { return entries_[i]; }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<K, std::size_t, Hash> index_;
  std::uint64_t version_ = next_version();

  static std::uint64_t next_version() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
  }
};

}  // namespace kel
