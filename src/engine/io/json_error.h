// Syntax errors of JSON files worded for a person: where the parser stopped, as line and
// column (both from 1), and why, without the parser's own prefix. The data tables and the
// skeleton file report them the same way: "bad JSON at line 3, column 7: <why>".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

struct TextPosition {
  int line = 1;
  int column = 1;  // in bytes from the line's start
};

// Where a byte offset falls; an offset past the end counts as the end.
TextPosition text_position(std::string_view text, std::size_t offset);

struct JsonSyntaxError {
  TextPosition at;
  std::string why;
  std::string message() const;  // "bad JSON at line L, column C: why"
};

// From what the parser reports: the count of bytes it read (the offending one included)
// and its exception text ("[json.exception.parse_error.101] parse error at ...: why").
JsonSyntaxError json_syntax_error(std::string_view text, std::size_t bytes_read, std::string_view what);

}  // namespace eng
