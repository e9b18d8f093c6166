/*
 * Holds typed settings in ordered sections and turns them into INI-style text and back. Lookups
 * are linear searches over small vectors, which is what keeps the order of sections and keys.
 * Reading goes from load() or parse() to parse_from(), which fills a separate ConfigFile through
 * the same set_value() that callers use and takes over its sections only if every line was good.
 * Writing goes from save() through encode_to_text(). The key and section checks refuse names that
 * the reader would split or skip, so the two directions agree.
 */
#include "engine/io/config_file.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace eng {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Counting '\r' as blank lets trim() drop the end of a Windows line, as lines are cut at '\n'
// alone.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool starts_with_bom(std::string_view s) { return s.substr(0, kByteOrderMark.size()) == kByteOrderMark; }

// Returns a view into the same characters, so the result lives no longer than the text passed in.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Mirrors how parse_from reads a line: outer blanks are trimmed, the first '=' ends the key, and a
// leading '[', ';' or '#' makes the line a header or a comment. A new rule in the reader needs its
// counterpart here.
bool valid_key(std::string_view k) {
  if (k.empty() || trim(k).size() != k.size() || has_line_break(k)) return false;
  if (k.find('=') != std::string_view::npos) return false;
  // Written first in a file, a key starting with a byte-order mark would lose it on reading.
  if (starts_with_bom(k)) return false;
  return k.front() != '[' && k.front() != ';' && k.front() != '#';
}

// The empty name is valid, as it stands for the keys before the first header.
bool valid_section(std::string_view s) {
  if (trim(s).size() != s.size() || has_line_break(s)) return false;
  return s.find(']') == std::string_view::npos;
}

// Keeps error messages short; the limit counts bytes, not characters.
std::string clip(std::string_view line) {
  constexpr size_t kMax = 80;
  return line.size() <= kMax ? printable(line) : printable(line.substr(0, kMax)) + "...";
}

}  // namespace

// The pointer leads into _sections, so adding or erasing a section makes it stale.
ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
  for (Section& s : _sections)
    if (s.name == name) return &s;
  return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
  for (const Section& s : _sections)
    if (s.name == name) return &s;
  return nullptr;
}

const ConfigValue* ConfigFile::find(std::string_view section, std::string_view key) const {
  const Section* s = find_section(section);
  if (!s) return nullptr;
  for (const auto& [k, v] : s->keys)
    if (k == key) return &v;
  return nullptr;
}

bool ConfigFile::set_value(std::string_view section, std::string_view key, ConfigValue value) {
  if (!valid_section(section) || !valid_key(key)) {
    log_error(cat("ConfigFile: refused key [", printable(section), "] '", printable(key), "': it would not read back"));
    return false;
  }
  // Nil is never stored. Erasing a key that is not there still counts as success.
  if (value.is_nil()) {
    erase_section_key(section, key);
    return true;
  }
  Section* s = find_section(section);
  if (!s) {
    _sections.push_back(Section{std::string(section), {}});
    // Taken after the push, since growing the vector may move the sections.
    s = &_sections.back();
  }
  for (auto& [k, v] : s->keys) {
    if (k == key) {
      // Overwriting in place keeps the key's position in the saved file.
      v = std::move(value);
      return true;
    }
  }
  s->keys.emplace_back(std::string(key), std::move(value));
  return true;
}

ConfigValue ConfigFile::get_value(std::string_view section, std::string_view key, ConfigValue fallback) const {
  const ConfigValue* v = find(section, key);
  return v ? *v : fallback;
}

bool ConfigFile::has_section(std::string_view section) const { return find_section(section) != nullptr; }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
  return find(section, key) != nullptr;
}

std::vector<std::string> ConfigFile::get_sections() const {
  std::vector<std::string> out;
  out.reserve(_sections.size());
  for (const Section& s : _sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = find_section(section)) {
    out.reserve(s->keys.size());
    for (const auto& kv : s->keys) out.push_back(kv.first);
  }
  return out;
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
  Section* s = find_section(section);
  if (!s) return;
  std::erase_if(s->keys, [&](const auto& kv) { return kv.first == key; });
  // Must come last, because it destroys the section that s points to. A section that was already
  // empty goes as well.
  if (s->keys.empty()) erase_section(section);
}

void ConfigFile::erase_section(std::string_view section) {
  std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

// Leaves last_error() and its line as they were.
void ConfigFile::clear() { _sections.clear(); }

Error ConfigFile::parse(std::string_view text) { return parse_from(text, "<text>"); }

// Reads line by line and stops at the first bad one; a non-empty reason is the sign of failure.
// For "a=1\nb" the second line has no '=', so the error starts with "<text>:2: expected
// key=value". A repeated key keeps its first position and takes the last value.
Error ConfigFile::parse_from(std::string_view text, std::string_view source) {
  // Parse into a scratch copy so that a bad file leaves the current contents alone.
  ConfigFile fresh;
  // The name is kept rather than a pointer: set_value may move the sections, or remove the current
  // one when a null erases its last key, and the next key then creates it again.
  std::string section;
  if (starts_with_bom(text)) text.remove_prefix(kByteOrderMark.size());
  int line_no = 0;
  size_t pos = 0;
  std::string reason;
  std::string_view bad_line;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    std::string_view line = trim(raw);
    if (starts_with_bom(line)) {
      // Only the file may start with one; a line starting with one would read differently
      // once saved as the first line.
      reason = "byte-order mark past the start of the file";
    } else if (line.empty() || line.front() == ';' || line.front() == '#') {
      // The last line has no '\n' after it, so reaching the end of the text ends the loop. Empty
      // text passes through here once and parses as an empty file.
      if (end == text.size()) break;
      continue;
    } else if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) {
        reason = "unclosed section header";
      } else {
        std::string_view name = trim(line.substr(1, line.size() - 2));
        if (!valid_section(name)) {
          reason = "bad section header";
        } else {
          section = std::string(name);
          // A header that appears twice continues the earlier section. One without keys is kept as
          // an empty section.
          if (!fresh.find_section(section)) fresh._sections.push_back(Section{section, {}});
        }
      }
    } else {
      // Only the first '=' separates, so a quoted value may contain more of them.
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) {
        reason = "expected key=value";
      } else {
        std::string_view key = trim(line.substr(0, eq));
        std::string_view val = trim(line.substr(eq + 1));
        if (key.empty()) {
          reason = "missing key";
        } else if (val.empty()) {
          reason = "missing value";
        } else if (auto v = ConfigValue::parse(val, &reason)) {
          // A stored null stands for "no value", as set_value(nil) does.
          if (!fresh.set_value(section, key, std::move(*v)) && reason.empty()) reason = "bad key";
        }
      }
    }
    if (!reason.empty()) {
      bad_line = line;
      break;
    }
    if (end == text.size()) break;
  }
  // On failure only the error fields change; fresh is dropped with whatever was read so far.
  if (!reason.empty()) {
    _last_error = cat(source, ":", line_no, ": ", reason, ": ", clip(bad_line));
    _last_error_line = line_no;
    return Error::parse_error;
  }
  _sections = std::move(fresh._sections);
  _last_error.clear();
  _last_error_line = 0;
  return Error::ok;
}

// A missing file is reported but not logged, while an unreadable or malformed one is logged. The
// current contents stay in all three cases.
Error ConfigFile::load(const std::string& path) {
  if (!file_exists(path)) {
    _last_error = cat(path, ": ", error_name(Error::file_not_found));
    _last_error_line = 0;
    return Error::file_not_found;
  }
  std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    _last_error = cat(path, ": ", error_name(Error::file_cant_read));
    _last_error_line = 0;
    log_error(_last_error);
    return Error::file_cant_read;
  }
  Error e = parse_from(*bytes, path);
  if (e != Error::ok) log_error(_last_error);
  return e;
}

std::string ConfigFile::encode_to_text() const {
  std::string out;
  auto write_keys = [&](const Section& s) {
    for (const auto& [k, v] : s.keys) {
      out += k;
      out += '=';
      out += v.to_text();
      out += '\n';
    }
  };
  // The nameless section has to come first: after a header its keys would be read into that
  // header's section.
  if (const Section* top = find_section("")) write_keys(*top);
  for (const Section& s : _sections) {
    if (s.name.empty()) continue;
    // Puts a blank line between sections but not at the top of the file.
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.name;
    out += "]\n";
    write_keys(s);
  }
  return out;
}

// Const, yet it records the outcome, which is why _last_error is mutable. The line number of an
// earlier parse error is not touched.
Error ConfigFile::save(const std::string& path) const {
  if (!write_file_atomic(path, encode_to_text())) {
    _last_error = cat(path, ": ", error_name(Error::file_cant_write));
    return Error::file_cant_write;
  }
  _last_error.clear();
  return Error::ok;
}

}  // namespace eng
