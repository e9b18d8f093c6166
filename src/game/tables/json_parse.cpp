#include "game/tables/json_parse.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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

  Json& root_;
  std::vector<DuplicateKey>& dups_;
  std::vector<Level> stack_;
  std::size_t error_position_ = 0;
  std::string error_what_;
};

// nlohmann reports "[json.exception.parse_error.101] parse error at line 1, column 2: what";
// keep the "what".
std::string error_text(const std::string& what) {
  std::size_t p = what.find("parse error");
  if (p != std::string::npos) {
    std::size_t colon = what.find(": ", p);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  return what;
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
  // The position counts the characters read, the offending one included.
  std::size_t read = builder.error_position();
  std::size_t pos = read > 0 ? std::min<std::size_t>(read - 1, text.size()) : 0;
  result.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
  std::size_t nl = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
  std::size_t line_start = nl == std::string::npos ? 0 : nl + 1;
  result.column = static_cast<int>(pos - line_start) + 1;
  result.error = error_text(builder.error_what());
  return result;
}

}  // namespace kel
