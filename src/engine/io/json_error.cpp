/*
 * Works out from a parser's byte count and exception text the line, the column and the bare reason
 * of a syntax error.
 */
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
  // The count includes the offending byte, so that byte's offset is one less; a count of 0 must
  // not wrap round the unsigned type.
  e.at = text_position(text, bytes_read > 0 ? bytes_read - 1 : 0);
  // Drop the exception's name ("[json.exception.out_of_range.406] ") and a position of the
  // parser's own ("parse error at line 1, column 2: "), which counts differently.
  if (what.rfind("[json.exception.", 0) == 0) {
    if (std::size_t close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  if (what.rfind("parse error", 0) == 0) {
    if (std::size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  e.why = std::string(what);
  return e;
}

}  // namespace eng
