// INI-style files of typed values: the user settings, the privacy consent and the
// settings-override file.
//
//   ; comment (also "#")
//   [Settings]
//   fullscreen=true
//   language=1
//   volume=0.5
//   name="中文"
//   recent=[1, 2, 3]
//
// Sections and keys keep the order in which they were first set or read, so a file
// that is loaded and saved again only changes where values changed. Keys written
// before any section header belong to the section "" (saved first, without a header).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/config_value.h"
#include "engine/io/error.h"

namespace eng {

class ConfigFile {
 public:
  // Sets section/key, adding the section and the key at the end when new. A nil
  // value erases the key instead. A key that could not be read back (empty, holding
  // '=' or a line break, starting with '[', ';', '#' or a byte-order mark, blanks at
  // either end) or such a section name is refused with an error line; false then.
  bool set_value(std::string_view section, std::string_view key, ConfigValue value);
  // The stored value, or fallback when the key is absent.
  ConfigValue get_value(std::string_view section, std::string_view key, ConfigValue fallback = {}) const;
  // Typed read: fallback when the key is absent or holds another type.
  template <typename T>
  T get(std::string_view section, std::string_view key, T fallback) const {
    const ConfigValue* v = find(section, key);
    return v ? v->get<T>(std::move(fallback)) : fallback;
  }
  std::string get(std::string_view section, std::string_view key, const char* fallback) const {
    return get<std::string>(section, key, std::string(fallback));
  }

  bool has_section(std::string_view section) const;
  bool has_section_key(std::string_view section, std::string_view key) const;
  std::vector<std::string> get_sections() const;
  // Empty when the section does not exist.
  std::vector<std::string> get_section_keys(std::string_view section) const;
  // Removing the last key of a section removes the section too.
  void erase_section_key(std::string_view section, std::string_view key);
  void erase_section(std::string_view section);
  void clear();

  // Replaces the contents with the parsed text. On a malformed line nothing changes
  // and parse_error is returned; last_error() then says which line and why. What parses
  // saves as text that parses to the same values; a byte-order mark is only read at the
  // very start of the text (elsewhere it makes its line malformed).
  Error parse(std::string_view text);
  // As parse, from a file: file_not_found when it does not exist, file_cant_read when
  // it cannot be read. Malformed lines are logged as "<path>:<line>: <reason>".
  Error load(const std::string& path);
  // Writes the file atomically (see write_file_atomic); file_cant_write on failure.
  Error save(const std::string& path) const;
  std::string encode_to_text() const;

  // Why the last failing parse, load or save failed ("" after a success).
  const std::string& last_error() const { return _last_error; }
  // The 1-based line of the last parse error, 0 when there was none.
  int last_error_line() const { return _last_error_line; }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, ConfigValue>> keys;
  };

  const ConfigValue* find(std::string_view section, std::string_view key) const;
  Section* find_section(std::string_view name);
  const Section* find_section(std::string_view name) const;
  Error parse_from(std::string_view text, std::string_view source);

  std::vector<Section> _sections;
  mutable std::string _last_error;
  int _last_error_line = 0;
};

}  // namespace eng
