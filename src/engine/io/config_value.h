// One typed value of an INI-style file or of the project settings: nil, bool, 64-bit
// integer, real, text or an array of values. Its written form is what a person would
// type: true, 12, 1.5, "text", [1, "a", [true]]. A real always carries a point or an
// exponent (2.0, not 2), so every value reads back as the type it was written as.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class ConfigValue {
 public:
  enum class Type : std::uint8_t { nil, boolean, integer, real, text, array };
  using Array = std::vector<ConfigValue>;

  ConfigValue() = default;
  ConfigValue(std::nullptr_t) {}
  ConfigValue(bool b) : _v(b) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) ConfigValue(T i) : _v(static_cast<std::int64_t>(i)) {}
  ConfigValue(double d) : _v(d) {}
  ConfigValue(float f) : _v(static_cast<double>(f)) {}
  ConfigValue(const char* s) : _v(std::string(s ? s : "")) {}
  ConfigValue(std::string s) : _v(std::move(s)) {}
  ConfigValue(std::string_view s) : _v(std::string(s)) {}
  ConfigValue(Array a) : _v(std::move(a)) {}

  Type type() const { return static_cast<Type>(_v.index()); }
  bool is_nil() const { return type() == Type::nil; }
  bool is_bool() const { return type() == Type::boolean; }
  bool is_int() const { return type() == Type::integer; }
  bool is_real() const { return type() == Type::real; }
  bool is_number() const { return is_int() || is_real(); }
  bool is_text() const { return type() == Type::text; }
  bool is_array() const { return type() == Type::array; }

  // Typed reads; a value of another type gives the fallback. Integers and reals
  // convert into each other (a real is cut toward zero).
  bool as_bool(bool fallback = false) const;
  std::int64_t as_int(std::int64_t fallback = 0) const;
  double as_real(double fallback = 0.0) const;
  std::string as_text(std::string fallback = {}) const;
  // The elements, or an empty array for any other type.
  const Array& as_array() const;

  // get<T>(fallback): the value as T when its type is T, else fallback. An integer
  // also answers for a real; a real never answers for an integer.
  template <typename T>
  T get(T fallback) const;

  // The written form (see above).
  std::string to_text() const;

  // Reads one written value; nullopt and a reason in *error when the text is not
  // exactly one value (surrounding blanks allowed).
  static std::optional<ConfigValue> parse(std::string_view text, std::string* error = nullptr);

  // Same type and same contents: 1 and 1.0 differ.
  bool operator==(const ConfigValue& o) const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array> _v;
};

template <typename T>
T ConfigValue::get(T fallback) const {
  if constexpr (std::same_as<T, bool>) {
    return is_bool() ? std::get<bool>(_v) : fallback;
  } else if constexpr (std::integral<T>) {
    return is_int() ? static_cast<T>(std::get<std::int64_t>(_v)) : fallback;
  } else if constexpr (std::floating_point<T>) {
    return is_number() ? static_cast<T>(as_real()) : fallback;
  } else if constexpr (std::same_as<T, std::string>) {
    return is_text() ? std::get<std::string>(_v) : fallback;
  } else if constexpr (std::same_as<T, Array>) {
    return is_array() ? std::get<Array>(_v) : fallback;
  } else {
    static_assert(sizeof(T) == 0, "ConfigValue::get: unsupported type");
  }
}

}  // namespace eng
