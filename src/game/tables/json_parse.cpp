#include "game/tables/json_parse.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_error.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

// Builds the ordered document from the parser's events and notes every key that an
// object repeats. Cheaper than the callback parser: no per-event std::function and no
// key sets (objects here are small, a look at the keys so far is enough).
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
    Json* o = put_container(Json::object());
    stack_.push_back({o, false, -1, {}});
    return true;
  }
  bool key(string_t& k) override {
    Level& l = stack_.back();
    if (l.node->contains(k)) {
      DuplicateKey d;
      d.key = k;
      for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
        d.path.push_back(stack_[i].array ? "[" + std::to_string(stack_[i].index) + "]" : stack_[i].key);
      }
      dups_.push_back(std::move(d));
    }
    l.key = std::move(k);
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    if (too_deep()) return false;
    Json* a = put_container(Json::array());
    stack_.push_back({a, true, -1, {}});
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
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
  struct Level {
    Json* node;
    bool array;
    long index;
    std::string key;
  };
  // A repeated key keeps the later value, as a plain parse would; it is reported anyway.
  Json* place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& l = stack_.back();
    if (l.array) {
      ++l.index;
      l.node->push_back(std::move(v));
      return &l.node->back();
    }
    Json& slot = (*l.node)[l.key];
    slot = std::move(v);
    return &slot;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  Json* put_container(Json&& v) { return place(std::move(v)); }
  bool too_deep() {
    stopped_deep_ = stack_.size() >= kMaxJsonDepth;
    return stopped_deep_;
  }

  Json& root_;
  std::vector<DuplicateKey>& dups_;
  std::vector<Level> stack_;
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
