// Small containers and the saved-position random generator of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/rng.h"

namespace kel {

// Fixed-capacity ring queue: when full, a new value overwrites the oldest.
template <typename T>
class Queue {
 public:
  explicit Queue(size_t max_count) : max_count_(max_count) {}
  void enqueue(T value) {
    if (max_count_ == 0) return;
    if (count_ < max_count_) {
      if (data_.size() < max_count_) {
        data_.push_back(std::move(value));
      } else {
        data_[tail_] = std::move(value);
      }
      ++count_;
      tail_ = (tail_ + 1) % max_count_;
      return;
    }
    data_[head_] = std::move(value);
    head_ = (head_ + 1) % max_count_;
    tail_ = (tail_ + 1) % max_count_;
  }
  std::optional<T> dequeue() {
    if (count_ == 0) return std::nullopt;
    std::optional<T> out = std::move(data_[head_]);
    data_[head_] = T{};
    head_ = (head_ + 1) % max_count_;
    --count_;
    return out;
  }
  void clear() {
    head_ = tail_ = count_ = 0;
    data_.clear();
  }
  size_t count() const { return count_; }
  size_t max_count() const { return max_count_; }

 private:
  size_t max_count_;
  std::vector<T> data_;
  size_t head_ = 0;
  size_t tail_ = 0;
  size_t count_ = 0;
};

// A set of plain values that iterates in insertion order.
template <typename T>
class Set {
 public:
  Set() = default;
  explicit Set(const std::vector<T>& initial) { add_many(initial); }
  bool add(const T& v) {
    if (index_.count(v)) return false;
    index_[v] = order_.size();
    order_.push_back(v);
    return true;
  }
  void add_many(const std::vector<T>& values) {
    for (auto& v : values) add(v);
  }
  bool remove(const T& v) {
    auto it = index_.find(v);
    if (it == index_.end()) return false;
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.erase(it);
    for (size_t i = 0; i < order_.size(); ++i) index_[order_[i]] = i;
    return true;
  }
  bool has(const T& v) const { return index_.count(v) > 0; }
  void clear() {
    order_.clear();
    index_.clear();
  }
  size_t size() const { return order_.size(); }
  const std::vector<T>& iter() const { return order_; }
  std::vector<T> to_array() const { return order_; }

 private:
  std::vector<T> order_;
  std::unordered_map<T, size_t> index_;
};

// The saved position of a generator.
struct SeedData {
  uint64_t seed = 0;
  uint64_t state = 0;
  nlohmann::ordered_json to_json() const;
  // Missing or malformed fields read as 0.
  static SeedData from_json(const nlohmann::ordered_json& j);
  bool operator==(const SeedData&) const = default;
};

class RandomGenerator {
 public:
  RandomGenerator() = default;

  // Seeds with the 32-bit hash of a text.
  void init_seed(const std::string& text = "CoolGame");
  void set_seed(uint64_t seed, uint64_t state);
  SeedData get_rand_data() const { return {impl_.get_seed(), impl_.get_state()}; }
  int64_t rand_int(int64_t start, int64_t end) { return impl_.randi_range(start, end); }
  double rand_float(double start, double end) { return impl_.randf_range(start, end); }
  // The element at rand_int(0, size - 1); none for an empty list.
  template <typename T>
  std::optional<T> rand_list_one(const std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    return list[static_cast<size_t>(rand_int(0, static_cast<int64_t>(list.size()) - 1))];
  }
  // Letters from the global generator, so this generator's position does not move.
  std::string gen_seed(int length = 10) const;

  eng::Rng& impl() { return impl_; }

 private:
  eng::Rng impl_;
  static constexpr const char* kChars = "abcdefghijklmnopqrstuvwxyz";
};

}  // namespace kel
