// The blackboard of a behaviour tree: keys to values that the tree's leaves share (time
// stamps, speeds, flags, lists). Numbers, flags, texts and 2D vectors are kept directly;
// any other type is kept as std::any. Reads are typed and take a default, which they
// answer when the key is missing or holds something else; whole and real numbers read as
// each other. A read without a default of a key that was never set logs that once per
// key (a misspelt key in a leaf), then answers T{}.
//
// Keys are texts interned once into small ids, the same in every blackboard of the
// process. The text API interns on every call, which is fine for code that runs once; a
// leaf that reads on every tick keeps a BlackboardKey (or a typed BlackboardKeyOf<T>,
// which also carries the default) made once.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class BlackboardKey {
 public:
  BlackboardKey() = default;
  // Interns the text (the same text gives the same key everywhere).
  explicit BlackboardKey(std::string_view text);
  // The key of a text already interned; an invalid key (which finds nothing) otherwise.
  static BlackboardKey find(std::string_view text);

  bool valid() const { return id_ != kNone; }
  uint32_t id() const { return id_; }
  std::string_view text() const;
  bool operator==(const BlackboardKey&) const = default;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t id_ = kNone;
};

// A key with the type it is read as and the answer when missing.
template <typename T>
struct BlackboardKeyOf {
  explicit BlackboardKeyOf(std::string_view text, T fallback_value = T{})
      : key(text), fallback(std::move(fallback_value)) {}
  BlackboardKey key;
  T fallback;
};

class Blackboard {
 public:
  using Value = std::variant<bool, int64_t, double, std::string, Vec2, std::any>;

  template <typename T>
  void set(BlackboardKey key, T&& value) {
    if (!key.valid()) return;
    using D = std::decay_t<T>;
    // Straight into the slot: a value of the kind it holds is overwritten in place.
    Value& v = slot(key.id());
    if constexpr (std::is_same_v<D, bool>) {
      v = static_cast<bool>(value);
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
      v = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<D>) {
      v = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<D, std::string_view>) {
      if (auto* text = std::get_if<std::string>(&v)) {
        text->assign(std::string_view(value));
      } else {
        v = std::string(std::string_view(value));
      }
    } else if constexpr (std::is_same_v<D, Vec2>) {
      v = value;
    } else {
      v = std::any(std::forward<T>(value));
    }
  }
  template <typename T>
  void set(std::string_view key, T&& value) {
    set(BlackboardKey(key), std::forward<T>(value));
  }
  template <typename T>
  void set(const BlackboardKeyOf<T>& key, T value) {
    set(key.key, std::move(value));
  }

  // The value under `key` as T, or `fallback` when missing or of another kind.
  template <typename T>
  T get(BlackboardKey key, std::type_identity_t<T> fallback) const {
    const Value* v = find(key);
    return v ? read<T>(*v, std::move(fallback)) : fallback;
  }
  template <typename T>
  T get(std::string_view key, std::type_identity_t<T> fallback) const {
    return get<T>(BlackboardKey::find(key), std::move(fallback));
  }
  // Without a default: T{}, and a missing key is logged once.
  template <typename T>
  T get(BlackboardKey key) const {
    const Value* v = find(key);
    if (!v) {
      report_missing(key);
      return T{};
    }
    return read<T>(*v, T{});
  }
  template <typename T>
  T get(std::string_view key) const {
    return get<T>(BlackboardKey(key));
  }
  template <typename T>
  T get(const BlackboardKeyOf<T>& key) const {
    return get<T>(key.key, key.fallback);
  }

  // The stored value itself, to change in place (a list kept on the board); null when
  // missing or not stored as exactly T (numbers are stored as int64_t or double).
  template <typename T>
  T* get_ptr(BlackboardKey key) {
    Value* v = find_mutable(key);
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int64_t> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string> || std::is_same_v<T, Vec2>) {
      return std::get_if<T>(v);
    } else {
      auto* a = std::get_if<std::any>(v);
      return a ? std::any_cast<T>(a) : nullptr;
    }
  }
  template <typename T>
  T* get_ptr(std::string_view key) {
    return get_ptr<T>(BlackboardKey::find(key));
  }

  bool has(BlackboardKey key) const { return find(key) != nullptr; }
  bool has(std::string_view key) const { return has(BlackboardKey::find(key)); }
  // True when there was something to erase.
  bool erase(BlackboardKey key);
  bool erase(std::string_view key) { return erase(BlackboardKey::find(key)); }
  void clear() { entries_.clear(); }
  int size() const { return static_cast<int>(entries_.size()); }
  // In the keys' text order.
  std::vector<std::string> keys() const;
  const Value* find(BlackboardKey key) const;
  const Value* find(std::string_view key) const { return find(BlackboardKey::find(key)); }

 private:
  struct Entry {
    uint32_t id;
    Value value;
  };

  template <typename T>
  static T read(const Value& v, T fallback) {
    if constexpr (std::is_same_v<T, bool>) {
      if (auto* b = std::get_if<bool>(&v)) return *b;
    } else if constexpr (std::is_enum_v<T>) {
      if (auto* i = std::get_if<int64_t>(&v)) return static_cast<T>(*i);
      if (auto* d = std::get_if<double>(&v)) return static_cast<T>(static_cast<int64_t>(*d));
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (auto* i = std::get_if<int64_t>(&v)) return static_cast<T>(*i);
      if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Vec2>) {
      if (auto* x = std::get_if<T>(&v)) return *x;
    } else {
      if (auto* a = std::get_if<std::any>(&v)) {
        if (auto* x = std::any_cast<T>(a)) return *x;
      }
    }
    return fallback;
  }
  Value& slot(uint32_t id);
  Value* find_mutable(BlackboardKey key) { return const_cast<Value*>(static_cast<const Blackboard*>(this)->find(key)); }
  static void report_missing(BlackboardKey key);

  // Sorted by id: a board holds a handful of keys, found by a short binary search.
  std::vector<Entry> entries_;
};

}  // namespace eng
