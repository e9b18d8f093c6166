#include "game/tables/json_parse.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_error.h"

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
