/*
 * Sends each log line to the console stream, to the log file if one is open, and to the registered
 * captures, in that order. The three places share one LogState, built on first use. The level
 * functions differ only in the prefix and stream they pass to emit().
 */
#include "engine/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace eng {
namespace {

struct LogState {
  std::ofstream file;
  std::string path;
  bool console = true;
  bool info_to_stderr = false;
  std::vector<log::Capture*> captures;
};

LogState& state() {
  static LogState s;
  return s;
}

void emit(std::string_view prefix, std::string_view msg, FILE* stream) {
  LogState& s = state();
  if (s.console) {
    std::fwrite(prefix.data(), 1, prefix.size(), stream);
    std::fwrite(msg.data(), 1, msg.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
  }
  if (s.file.is_open()) {
    s.file << prefix << msg << '\n';
    // Flushed line by line, so the text has left the program's buffer if it dies right after.
    s.file.flush();
  }
  for (log::Capture* c : s.captures) {
    c->text.append(prefix).append(msg).push_back('\n');
  }
}

}  // namespace

void log_info(std::string_view msg) { emit("", msg, state().info_to_stderr ? stderr : stdout); }
void log_warning(std::string_view msg) { emit("USER WARNING: ", msg, stderr); }
void log_error(std::string_view msg) { emit("USER ERROR: ", msg, stderr); }

std::string printable(std::string_view s) {
  std::string out;
  // Read as unsigned, or UTF-8 bytes from 0x80 up would be negative and count as control
  // characters.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

namespace log {

bool open_file(const std::string& path) {
  LogState& s = state();
  if (s.file.is_open()) s.file.close();
  // Cleared before the attempt, so file_path() is empty after a failed open.
  s.path.clear();
  if (path.empty()) return true;
  // With an error code a folder that can not be made does not throw; the open below decides the
  // result.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  s.file.open(path, std::ios::app);
  if (!s.file.is_open()) return false;
  s.path = path;
  return true;
}

const std::string& file_path() { return state().path; }
bool file_enabled() { return state().file.is_open(); }
void set_console(bool enabled) { state().console = enabled; }
void set_info_to_stderr(bool on) { state().info_to_stderr = on; }

// The list holds raw pointers, so a capture must not move while it lives.
Capture::Capture() { state().captures.push_back(this); }
Capture::~Capture() {
  auto& v = state().captures;
  std::erase(v, this);
}

int Capture::count(std::string_view needle) const {
  // The search advances by the needle's length, so an empty one would never end.
  if (needle.empty()) return 0;
  int n = 0;
  for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size())) ++n;
  return n;
}

}  // namespace log
}  // namespace eng
