#include "engine/io/json_error.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

TextPosition text_position(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  TextPosition p;
  p.line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t nl = before.rfind('\n');
  const std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
  p.column = static_cast<int>(before.size() - line_start) + 1;
  return p;
}

std::string JsonSyntaxError::message() const { return cat("bad JSON at line ", at.line, ", column ", at.column, ": ", why); }

JsonSyntaxError json_syntax_error(std::string_view text, std::size_t bytes_read, std::string_view what) {
  JsonSyntaxError e;
  e.at = text_position(text, bytes_read > 0 ? bytes_read - 1 : 0);
  // Keep what follows "parse error ...: ", the parser's position being counted differently.
  e.why = std::string(what);
  if (std::size_t p = what.find("parse error"); p != std::string_view::npos) {
    if (std::size_t colon = what.find(": ", p); colon != std::string_view::npos) e.why = std::string(what.substr(colon + 2));
  }
  return e;
}

}  // namespace eng
