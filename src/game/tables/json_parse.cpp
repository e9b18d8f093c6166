#include "game/tables/json_parse.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

struct Frame {
  bool array = false;
  long index = -1;  // current element of a list
  std::string key;  // current key of an object
  std::vector<std::string> seen;
  std::unordered_set<std::string> seen_set;  // used once an object grows large

  bool saw(const std::string& k) {
    if (!seen_set.empty()) return !seen_set.insert(k).second;
    if (std::find(seen.begin(), seen.end(), k) != seen.end()) return true;
    seen.push_back(k);
    if (seen.size() > 32) {
      seen_set.insert(seen.begin(), seen.end());
      seen.clear();
    }
    return false;
  }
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
  std::vector<Frame> stack;
  auto child_begins = [&stack] {
    if (!stack.empty() && stack.back().array) ++stack.back().index;
  };
  auto on_event = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) -> bool {
    switch (event) {
      case Json::parse_event_t::object_start:
        child_begins();
        stack.emplace_back();
        break;
      case Json::parse_event_t::array_start:
        child_begins();
        stack.emplace_back();
        stack.back().array = true;
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case Json::parse_event_t::key: {
        if (stack.empty() || !parsed.is_string()) break;
        Frame& f = stack.back();
        const std::string& k = parsed.get_ref<const std::string&>();
        if (f.saw(k)) {
          DuplicateKey d;
          d.key = k;
          for (std::size_t i = 0; i + 1 < stack.size(); ++i) {
            d.path.push_back(stack[i].array ? "[" + std::to_string(stack[i].index) + "]" : stack[i].key);
          }
          result.duplicates.push_back(std::move(d));
        }
        f.key = k;
        break;
      }
      case Json::parse_event_t::value:
        child_begins();
        break;
    }
    return true;
  };
  try {
    out = Json::parse(text, on_event);
    result.ok = true;
  } catch (const Json::parse_error& e) {
    out = Json();
    // e.byte counts the characters read, the offending one included.
    std::size_t pos = e.byte > 0 ? std::min<std::size_t>(e.byte - 1, text.size()) : 0;
    result.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n'));
    std::size_t nl = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
    std::size_t line_start = nl == std::string::npos ? 0 : nl + 1;
    result.column = static_cast<int>(pos - line_start) + 1;
    result.error = error_text(e.what());
  } catch (const Json::exception& e) {
    out = Json();
    result.error = e.what();
  }
  return result;
}

}  // namespace kel
