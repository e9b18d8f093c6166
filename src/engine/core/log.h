// Engine log: every line goes to the console; errors and warnings also go to the
// engine log file (when one is open) with the prefixes "USER ERROR: " and
// "USER WARNING: ", which the game's start watch reads back.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace eng {

// Concatenates streamable values into one text: cat("hp ", 3, "/", 10).
template <typename... Args>
std::string cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

// Outside text made safe to echo in the log: control characters become \xNN, so it cannot
// start a line of its own (the "USER ERROR: " lines are read back at start).
std::string printable(std::string_view s);

void log_info(std::string_view msg);
void log_warning(std::string_view msg);
void log_error(std::string_view msg);

namespace log {
// Opens (appending, creating the folder) the engine log file; "" closes it.
bool open_file(const std::string& path);
const std::string& file_path();
bool file_enabled();
// Tests capture what was logged instead of reading the console.
struct Capture {
  Capture();
  ~Capture();
  std::string text;  // every line, newline-terminated, with its level prefix
  int count(std::string_view needle) const;
};
void set_console(bool enabled);
// Info lines go to the standard error stream too, leaving standard output to a tool's own
// results (the run driver prints only its JSON there).
void set_info_to_stderr(bool on);
}  // namespace log

}  // namespace eng
