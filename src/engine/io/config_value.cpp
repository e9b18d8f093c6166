/*
 * Converts typed values to one-line text and parses such text back, with type-checked reads that
 * return a fallback on a mismatch. write_value() and Reader are the two halves of one format: what
 * the first writes, the second must read as the same type and value, so a change to escapes,
 * number forms or keywords belongs in both. Reader walks the text once with a single cursor,
 * recursing for nested arrays, and carries the first error up as a false return plus a message.
 */
#include "engine/io/config_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

bool ConfigValue::as_bool(bool fallback) const { return is_bool() ? std::get<bool>(_v) : fallback; }

// A real is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Bool and text are not converted.
std::int64_t ConfigValue::as_int(std::int64_t fallback) const {
  if (is_int()) return std::get<std::int64_t>(_v);
  if (is_real()) {
    double d = std::get<double>(_v);
    // Out-of-range casts are undefined; such a value has no integer reading.
    if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return fallback;
}

// Accepts integers too, so a setting written as 1 reads as 1.0. Integers beyond 2^53 may be
// rounded.
double ConfigValue::as_real(double fallback) const {
  if (is_real()) return std::get<double>(_v);
  if (is_int()) return static_cast<double>(std::get<std::int64_t>(_v));
  return fallback;
}

std::string ConfigValue::as_text(std::string fallback) const {
  return is_text() ? std::get<std::string>(_v) : fallback;
}

// Returns a reference: to the stored array, valid while this value is unchanged, or to one shared
// empty array on any other type.
const ConfigValue::Array& ConfigValue::as_array() const {
  static const Array empty;
  return is_array() ? std::get<Array>(_v) : empty;
}

// The types must agree as well, so integer 1 and real 1.0 differ. A NaN is unequal even to itself.
bool ConfigValue::operator==(const ConfigValue& o) const { return _v == o._v; }

namespace {

void write_real(std::string& out, double d) {
  // NaN and infinity are handled first, because the ".0" added below would turn their names into
  // tokens the reader rejects.
  if (std::isnan(d)) {
    out += "nan";
    return;
  }
  if (std::isinf(d)) {
    out += d < 0 ? "-inf" : "inf";
    return;
  }
  char buf[64];
  // Without a format or precision, to_chars gives the shortest digits that read back to the same
  // double, whatever the locale. That form fits easily in the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  out += s;
  // Keep it a real when read back.
  if (s.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void write_text(std::string& out, const std::string& s) {
  out.push_back('"');
  // Unsigned matters here: with a signed char, UTF-8 bytes from 0x80 up would be negative, pass
  // the c < 0x20 test and be escaped one by one.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// Calls itself for array elements, so an array of any nesting still comes out on one line.
void write_value(std::string& out, const ConfigValue& v) {
  switch (v.type()) {
    case ConfigValue::Type::nil:
      out += "null";
      break;
    case ConfigValue::Type::boolean:
      out += v.as_bool() ? "true" : "false";
      break;
    case ConfigValue::Type::integer:
      out += std::to_string(v.as_int());
      break;
    case ConfigValue::Type::real:
      write_real(out, v.as_real());
      break;
    case ConfigValue::Type::text:
      write_text(out, v.as_text());
      break;
    case ConfigValue::Type::array: {
      out.push_back('[');
      bool first = true;
      for (const ConfigValue& e : v.as_array()) {
        if (!first) out += ", ";
        first = false;
        write_value(out, e);
      }
      out.push_back(']');
      break;
    }
  }
}

// Spreads the code point over one to four bytes, six bits in each byte after the first. U+00E9
// becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. It does not check for surrogates; read_text
// rejects lone ones before calling.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Recursive-descent parser for one value. _i is the next unread byte and only moves forward; _s is
// a view, so the text must outlive the Reader. Each read_* method returns false after fail() has
// stored the message, and callers pass that false straight up.
class Reader {
 public:
  explicit Reader(std::string_view s) : _s(s) {}

  std::optional<ConfigValue> read_whole(std::string& err) {
    ConfigValue v;
    skip_blanks();
    if (!read_value(v, 0)) {
      err = _err;
      return std::nullopt;
    }
    skip_blanks();
    // Without this check "1 2" would parse as 1 and the rest would be lost silently.
    if (_i != _s.size()) {
      err = "unexpected text after the value: '" + std::string(_s.substr(_i, 20)) + "'";
      return std::nullopt;
    }
    return v;
  }

 private:
  static constexpr int kMaxDepth = 64;  // a hostile file must not exhaust the stack

  bool fail(std::string msg) {
    _err = std::move(msg);
    return false;
  }

  void skip_blanks() {
    while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\t' || _s[_i] == '\r' || _s[_i] == '\n')) ++_i;
  }

  // The first character decides: a quote starts text, '[' an array, and the rest is a bare token.
  // Callers skip blanks beforehand.
  bool read_value(ConfigValue& out, int depth) {
    if (_i >= _s.size()) return fail("missing value");
    char c = _s[_i];
    if (c == '"') {
      std::string t;
      if (!read_text(t)) return false;
      out = ConfigValue(std::move(t));
      return true;
    }
    if (c == '[') return read_array(out, depth);
    return read_token(out);
  }

  bool read_array(ConfigValue& out, int depth) {
    // The outermost array has depth 0, so 64 levels are accepted and the 65th is refused.
    if (depth >= kMaxDepth) return fail("arrays nested too deep");
    ++_i;  // '['
    ConfigValue::Array items;
    skip_blanks();
    // The empty array needs its own test, as the loop below expects a value first. For the same
    // reason "[1,]" fails: after the comma, ']' is not a value.
    if (_i < _s.size() && _s[_i] == ']') {
      ++_i;
      out = ConfigValue(std::move(items));
      return true;
    }
    for (;;) {
      skip_blanks();
      ConfigValue item;
      if (!read_value(item, depth + 1)) return false;
      items.push_back(std::move(item));
      skip_blanks();
      if (_i >= _s.size()) return fail("unclosed array");
      if (_s[_i] == ',') {
        ++_i;
        continue;
      }
      if (_s[_i] == ']') {
        ++_i;
        out = ConfigValue(std::move(items));
        return true;
      }
      return fail("expected ',' or ']' in array");
    }
  }

  bool read_hex4(std::uint32_t& cp) {
    // Checked once up front, so the four reads below stay inside the text.
    if (_i + 4 > _s.size()) return fail("short \\u escape");
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      char h = _s[_i++];
      // Makes room for the next digit: "00e9" goes 0, 0, 0xe, 0xe9.
      cp <<= 4;
      if (h >= '0' && h <= '9')
        cp |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        cp |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        cp |= static_cast<std::uint32_t>(h - 'A' + 10);
      else
        return fail("bad \\u escape");
    }
    return true;
  }

  // Copies bytes up to the closing quote and resolves escapes. Unescaped control characters and
  // UTF-8 bytes pass through unchanged, so it takes more than write_text produces.
  bool read_text(std::string& out) {
    ++_i;  // opening quote
    while (_i < _s.size()) {
      char c = _s[_i++];
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // A backslash as the very last byte has nothing to escape; leaving the loop reports it as
      // unterminated text.
      if (_i >= _s.size()) break;
      char e = _s[_i++];
      switch (e) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!read_hex4(cp)) return false;
          // Code points above 0xFFFF come as two escapes, a high surrogate and then a low one. A
          // half without its partner has no UTF-8 form and is an error.
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t lo = 0;
            if (_i + 2 > _s.size() || _s[_i] != '\\' || _s[_i + 1] != 'u') return fail("lone surrogate in \\u escape");
            _i += 2;
            if (!read_hex4(lo)) return false;
            if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone surrogate in \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("lone surrogate in \\u escape");
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + e);
      }
    }
    return fail("unterminated text");
  }

  // Takes everything up to a blank, comma, bracket or quote, then tries the keywords and last the
  // numbers. Keywords must be lower case.
  bool read_token(ConfigValue& out) {
    size_t start = _i;
    while (_i < _s.size()) {
      char c = _s[_i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '[' || c == '"') break;
      ++_i;
    }
    std::string_view tok = _s.substr(start, _i - start);
    // Happens when the first character is itself a stop character, such as ',' or ']'. Indexing at
    // start is in range because read_value has already ruled out the end of the text.
    if (tok.empty()) return fail(std::string("unexpected '") + _s[start] + "'");
    if (tok == "true") {
      out = ConfigValue(true);
      return true;
    }
    if (tok == "false") {
      out = ConfigValue(false);
      return true;
    }
    if (tok == "null") {
      out = ConfigValue();
      return true;
    }
    if (tok == "inf" || tok == "+inf") {
      out = ConfigValue(HUGE_VAL);
      return true;
    }
    if (tok == "-inf") {
      out = ConfigValue(-HUGE_VAL);
      return true;
    }
    if (tok == "nan") {
      out = ConfigValue(std::nan(""));
      return true;
    }

    std::string_view num = tok;
    // from_chars does not accept a leading plus sign.
    if (num.front() == '+') num.remove_prefix(1);
    if (num.empty()) return fail("bad value '" + std::string(tok) + "'");
    size_t digits_from = num.front() == '-' ? 1 : 0;
    // Only digits after an optional minus make an integer; a dot or exponent makes a real. So
    // "-12" is an integer, "1e3" and "12.0" are reals, and "-" alone ends up as a bad value.
    bool integer = num.size() > digits_from;
    bool numeric = true;
    for (size_t k = 0; k < num.size(); ++k) {
      char c = num[k];
      bool digit = c >= '0' && c <= '9';
      if (!digit && k >= digits_from) integer = false;
      // Keeps other letters away from from_chars, which would also accept spellings such as "INF"
      // or "infinity".
      if (!digit && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') numeric = false;
    }
    const char* b = num.data();
    const char* e = num.data() + num.size();
    if (integer) {
      std::int64_t i = 0;
      auto res = std::from_chars(b, e, i);
      // Too large an integer is an error and does not fall back to a real, which would change its
      // type and lose digits.
      if (res.ec == std::errc::result_out_of_range) return fail("integer out of range: " + std::string(tok));
      // The whole token must be consumed, or a prefix would pass as the value. The real branch has
      // the same test, so "1-2" is refused and not read as 1.
      if (res.ec == std::errc() && res.ptr == e) {
        out = ConfigValue(i);
        return true;
      }
    } else if (numeric) {
      double d = 0;
      auto res = std::from_chars(b, e, d);
      if (res.ec == std::errc() && res.ptr == e) {
        out = ConfigValue(d);
        return true;
      }
      if (res.ec == std::errc::result_out_of_range) return fail("number out of range: " + std::string(tok));
    }
    return fail("bad value '" + std::string(tok) + "'");
  }

  std::string_view _s;
  size_t _i = 0;
  std::string _err;
};

}  // namespace

std::string ConfigValue::to_text() const {
  std::string out;
  write_value(out, *this);
  return out;
}

std::optional<ConfigValue> ConfigValue::parse(std::string_view text, std::string* error) {
  std::string err;
  Reader r(text);
  auto v = r.read_whole(err);
  // The caller's string is written only on failure. parse_from relies on this, since it takes a
  // non-empty reason as an error.
  if (!v && error) *error = err;
  return v;
}

}  // namespace eng
