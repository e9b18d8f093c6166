#include "game/tables/json_parse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_error.h"
#include "engine/render/utf8.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

// Builds the ordered document from the parser's events and notes every key that an
// object repeats. Cheaper than the callback parser: no per-event std::function. An object's
// members are gathered first and its map made once at the end, at its final size: growing
// the map member by member copies every member (its keys are const) with all it holds.
// Repeats are found through a small hash table of the members so far, so that an object
// of many rows costs no more per key than one of a few.
class Builder : public nlohmann::json_sax<Json> {
 public:
  explicit Builder(Json& root, std::vector<DuplicateKey>& dups) : root_(root), dups_(dups) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override {
    if (too_deep()) return false;
    push(place(Json::object()), false);
    return true;
  }
  bool key(string_t& k) override {
    Level& l = top();
    l.open = l.find_or_slot(k);
    if (l.open != kNew) {
      DuplicateKey d;
      d.key = k;
      for (std::size_t i = 0; i + 1 < depth_; ++i) d.path.push_back(stack_[i].open_name());
      dups_.push_back(std::move(d));
    }
    l.key = std::move(k);
    return true;
  }
  bool end_object() override {
    Level& l = top();
    auto& members = l.node->get_ref<Json::object_t&>();
    members.reserve(l.members.size());
    for (auto& [k, v] : l.members) members.emplace_back(std::move(k), std::move(v));
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (too_deep()) return false;
    push(place(Json::array()), true);
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_position_ = position;
    error_what_ = ex.what();
    return false;
  }

  std::size_t error_position() const { return error_position_; }
  const std::string& error_what() const { return error_what_; }
  bool stopped_deep() const { return stopped_deep_; }

 private:
  static constexpr std::size_t kNew = static_cast<std::size_t>(-1);

  // One open container. Levels are kept when closed, so that the next container at the
  // same depth reuses their buffers.
  struct Level {
    Json* node = nullptr;
    bool array = false;
    long index = -1;  // of the latest element of an array
    // An object's members so far, the key just read and the member it names (kNew: one
    // still to add, at `slot` of the table).
    std::vector<std::pair<std::string, Json>> members;
    std::string key;
    std::size_t open = kNew;
    std::size_t slot = 0;
    std::vector<std::uint32_t> table;  // member index + 1, 0 = free; at most half full

    void reset(Json* n, bool is_array) {
      node = n;
      array = is_array;
      index = -1;
      members.clear();
      open = kNew;
      table.assign(16, 0);
    }
    std::string open_name() const {
      return array ? "[" + std::to_string(index) + "]" : members[open].first;
    }
    // The member named `k`, or kNew with `slot` set to where it will go.
    std::size_t find_or_slot(const std::string& k) {
      if (2 * (members.size() + 1) > table.size()) grow();
      const std::size_t mask = table.size() - 1;
      for (std::size_t i = std::hash<std::string_view>{}(k) & mask;; i = (i + 1) & mask) {
        if (table[i] == 0) {
          slot = i;
          return kNew;
        }
        if (members[table[i] - 1].first == k) return table[i] - 1;
      }
    }
    void grow() {
      table.assign(table.size() * 4, 0);
      const std::size_t mask = table.size() - 1;
      for (std::size_t m = 0; m < members.size(); ++m) {
        std::size_t i = std::hash<std::string_view>{}(members[m].first) & mask;
        while (table[i] != 0) i = (i + 1) & mask;
        table[i] = static_cast<std::uint32_t>(m + 1);
      }
    }
  };

  Level& top() { return stack_[depth_ - 1]; }
  void push(Json* node, bool array) {
    if (depth_ == stack_.size()) stack_.emplace_back();
    stack_[depth_++].reset(node, array);
  }
  // A repeated key keeps the later value in the place of the first, as a plain parse would;
  // it is reported anyway.
  Json* place(Json&& v) {
    if (depth_ == 0) {
      root_ = std::move(v);
      return &root_;
    }
    Level& l = top();
    if (l.array) {
      ++l.index;
      l.node->push_back(std::move(v));
      return &l.node->back();
    }
    if (l.open == kNew) {
      l.open = l.members.size();
      l.table[l.slot] = static_cast<std::uint32_t>(l.open + 1);
      l.members.emplace_back(std::move(l.key), std::move(v));
    } else {
      l.members[l.open].second = std::move(v);
    }
    return &l.members[l.open].second;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool too_deep() {
    stopped_deep_ = depth_ >= kMaxJsonDepth;
    return stopped_deep_;
  }

  Json& root_;
  std::vector<DuplicateKey>& dups_;
  std::vector<Level> stack_;
  std::size_t depth_ = 0;
  std::size_t error_position_ = 0;
  std::string error_what_;
  bool stopped_deep_ = false;
};

// A reader for well-formed documents, several times quicker than the library's lexer
// (which copies every character it reads into a token for its messages). It gives the
// builder the same events the library would and stops at anything it does not accept as it
// stands: a syntax error, a byte order mark, a number out of range, bad UTF-8. The library
// then reads the text again, so that what is accepted and every message stay its own.
class QuickReader {
 public:
  QuickReader(const std::string& text, Builder& out) : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

  bool read() {
    skip_space();
    if (!value()) return false;
    skip_space();
    return p_ == end_;
  }

 private:
  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }
  bool value() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object();
      case '[':
        return array();
      case '"': {
        if (!text(scratch_)) return false;
        return out_.string(scratch_);
      }
      case 't':
        return literal("true") && out_.boolean(true);
      case 'f':
        return literal("false") && out_.boolean(false);
      case 'n':
        return literal("null") && out_.null();
      default:
        return number();
    }
  }
  // The members of an object or the elements of a list, each read by `item`, up to `close`.
  template <class Item>
  bool sequence(char close, Item item) {
    skip_space();
    if (p_ != end_ && *p_ == close) {
      ++p_;
      return true;
    }
    for (;;) {
      skip_space();
      if (!item()) return false;
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != close) return false;
      ++p_;
      return true;
    }
  }
  bool object() {
    ++p_;
    auto member = [&] {
      if (p_ == end_ || *p_ != '"' || !text(scratch_) || !out_.key(scratch_)) return false;
      skip_space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skip_space();
      return value();
    };
    return out_.start_object(static_cast<std::size_t>(-1)) && sequence('}', member) && out_.end_object();
  }
  bool array() {
    ++p_;
    return out_.start_array(static_cast<std::size_t>(-1)) && sequence(']', [&] { return value(); }) &&
           out_.end_array();
  }
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // Four hex digits after "\u".
  bool code_unit(unsigned& u) {
    if (end_ - p_ < 4) return false;
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hex(p_[i]);
      if (h < 0) return false;
      u = u * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }
  // One well-formed UTF-8 sequence starting at p_ (a byte of 0x80 or more), copied.
  bool utf8(std::string& s) {
    const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
    std::size_t n = 0;
    if (eng::utf8_next(rest, n) == eng::kReplacementChar && n == 1) return false;
    s.append(p_, n);
    p_ += n;
    return true;
  }
  bool text(std::string& s) {
    ++p_;  // the opening quote
    s.clear();
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80) {
        ++p_;
      }
      s.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!utf8(s)) return false;
        continue;
      }
      // An escape.
      if (++p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          s += e;
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          unsigned u = 0;
          if (!code_unit(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return false;
          if (u >= 0xD800 && u <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!code_unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          eng::utf8_append(s, u);
          break;
        }
        default:
          return false;
      }
    }
  }
  bool digits() {
    const char* at = p_;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != at;
  }
  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (!digits()) {
      return false;
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
      whole = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
      whole = false;
    }
    if (whole) {
      if (negative) {
        std::int64_t v = 0;
        const auto r = std::from_chars(start, p_, v);
        return r.ec == std::errc() && r.ptr == p_ && out_.number_integer(v);
      }
      std::uint64_t v = 0;
      const auto r = std::from_chars(start, p_, v);
      return r.ec == std::errc() && r.ptr == p_ && out_.number_unsigned(v);
    }
    double v = 0.0;
    const auto r = std::from_chars(start, p_, v);
    return r.ec == std::errc() && r.ptr == p_ && std::isfinite(v) && out_.number_float(v, empty_);
  }

  const char* p_;
  const char* end_;
  Builder& out_;
  std::string scratch_;
  const std::string empty_;
};

// Where the bracket opening level kMaxJsonDepth + 1 is (texts skipped).
std::size_t too_deep_offset(const std::string& text) {
  std::size_t depth = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

JsonReadResult read_json(const std::string& text, Json& out) {
  JsonReadResult result;
  out = Json();
  {
    Builder quick(out, result.duplicates);
    if (QuickReader(text, quick).read()) {
      result.ok = true;
      return result;
    }
  }
  out = Json();
  result.duplicates.clear();
  Builder builder(out, result.duplicates);
  if (Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false)) {
    result.ok = true;
    return result;
  }
  out = Json();
  if (builder.stopped_deep()) {
    eng::TextPosition at = eng::text_position(text, too_deep_offset(text));
    result.line = at.line;
    result.column = at.column;
    result.error = eng::cat("nested deeper than ", kMaxJsonDepth, " levels");
    return result;
  }
  eng::JsonSyntaxError e = eng::json_syntax_error(text, builder.error_position(), builder.error_what());
  result.line = e.at.line;
  result.column = e.at.column;
  result.error = std::move(e.why);
  return result;
}

}  // namespace kel
