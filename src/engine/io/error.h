// Result codes of the io module's file and service calls. Failures are values, never
// exceptions: a caller that cares checks the code, the rest carry on with defaults.
#pragma once

#include <string_view>

namespace eng {

enum class Error {
  ok,
  failed,             // anything not covered below
  file_not_found,     // the file does not exist (a first start, usually)
  file_cant_read,     // it exists but cannot be opened or read
  file_cant_write,    // the write (or its final rename) did not happen
  parse_error,        // the contents are malformed
  invalid_parameter,  // the call was refused before touching anything
};

constexpr std::string_view error_name(Error e) {
  switch (e) {
    case Error::ok:
      return "ok";
    case Error::failed:
      return "failed";
    case Error::file_not_found:
      return "file not found";
    case Error::file_cant_read:
      return "file can't be read";
    case Error::file_cant_write:
      return "file can't be written";
    case Error::parse_error:
      return "parse error";
    case Error::invalid_parameter:
      return "invalid parameter";
  }
  return "unknown error";
}

}  // namespace eng
