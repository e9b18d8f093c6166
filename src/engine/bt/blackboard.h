// The blackboard of a behaviour tree: text keys to values that the tree's leaves share
// (time stamps, speeds, flags, lists). Numbers, flags, texts and 2D vectors are kept
// directly; any other type is kept as std::any. Reads are typed and take a default, which
// they answer when the key is missing or holds something else; whole and real numbers
// read as each other.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Blackboard {
 public:
  using Value = std::variant<bool, int64_t, double, std::string, Vec2, std::any>;

  template <typename T>
  void set(std::string_view key, T&& value) {
    using D = std::decay_t<T>;
    Value v;
    if constexpr (std::is_same_v<D, bool>) {
      v = static_cast<bool>(value);
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      v = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<D>) {
      v = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<D, std::string_view>) {
      v = std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<D, Vec2>) {
      v = value;
    } else {
      v = std::any(std::forward<T>(value));
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
      values_.emplace(std::string(key), std::move(v));
    } else {
      it->second = std::move(v);
    }
  }

  // The value under `key` as T, or `fallback` when missing or of another kind.
  template <typename T>
  T get(std::string_view key, std::type_identity_t<T> fallback = T{}) const {
    const Value* v = find(key);
    if (!v) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
      if (auto* b = std::get_if<bool>(v)) return *b;
    } else if constexpr (std::is_enum_v<T>) {
      if (auto* i = std::get_if<int64_t>(v)) return static_cast<T>(*i);
      if (auto* d = std::get_if<double>(v)) return static_cast<T>(static_cast<int64_t>(*d));
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (auto* i = std::get_if<int64_t>(v)) return static_cast<T>(*i);
      if (auto* d = std::get_if<double>(v)) return static_cast<T>(*d);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Vec2>) {
      if (auto* x = std::get_if<T>(v)) return *x;
    } else {
      if (auto* a = std::get_if<std::any>(v)) {
        if (auto* x = std::any_cast<T>(a)) return *x;
      }
    }
    return fallback;
  }

  // The stored value itself, to change in place (a list kept on the board); null when
  // missing or not stored as exactly T (numbers are stored as int64_t or double).
  template <typename T>
  T* get_ptr(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Vec2>) {
      return std::get_if<T>(&it->second);
    } else {
      auto* a = std::get_if<std::any>(&it->second);
      return a ? std::any_cast<T>(a) : nullptr;
    }
  }

  bool has(std::string_view key) const { return find(key) != nullptr; }
  // True when there was something to erase.
  bool erase(std::string_view key);
  void clear() { values_.clear(); }
  int size() const { return static_cast<int>(values_.size()); }
  // In key order.
  std::vector<std::string> keys() const;
  const Value* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace eng
