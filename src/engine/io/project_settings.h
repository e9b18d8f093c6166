// The engine's own named settings ("rendering/renderer/rendering_method", ...) with
// their defaults, and the settings-override file that changes them at the next start.
//
// The override file is a ConfigFile: a name is split at its first "/" into section and
// key, so "rendering/renderer/rendering_method" is key "renderer/rendering_method" of
// section [rendering]. Only settings that differ from their defaults are written.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/config_value.h"
#include "engine/io/error.h"

namespace eng {

class ProjectSettings {
 public:
  // Comes with the engine's defaults (see the .cpp for the list).
  ProjectSettings();

  // Declares a setting with its default. An already known setting takes the new
  // default and keeps a value that was set.
  void define(std::string_view name, ConfigValue default_value);
  bool has_setting(std::string_view name) const;
  // The current value, or fallback for an unknown name.
  ConfigValue get_setting(std::string_view name, ConfigValue fallback = {}) const;
  template <typename T>
  T get(std::string_view name, T fallback) const {
    return get_setting(name).get<T>(std::move(fallback));
  }
  std::string get(std::string_view name, const char* fallback) const {
    return get<std::string>(name, std::string(fallback));
  }
  // A nil value goes back to the default (and forgets a setting that has none).
  void set_setting(std::string_view name, ConfigValue value);
  // Nil for an unknown name or one that came only from an override file.
  ConfigValue get_default(std::string_view name) const;
  // Differs from its default (same type and contents count as equal).
  bool is_changed(std::string_view name) const;
  // Names of the changed settings, in the order they became known.
  std::vector<std::string> changed_settings() const;

  // Writes every changed setting to path (atomically), and nothing else: a setting
  // put back to its default disappears from the file.
  Error save_custom(const std::string& path) const;
  // Applies every value of the file. file_not_found is the normal first start; a
  // malformed file is logged and nothing of it is applied.
  Error load_override(const std::string& path);

  static void split_name(std::string_view name, std::string& section, std::string& key);

 private:
  struct Entry {
    std::string name;
    ConfigValue default_value;  // nil: none (came from an override file only)
    ConfigValue value;
  };
  const Entry* find(std::string_view name) const;

  std::vector<Entry> _entries;
  std::unordered_map<std::string, size_t> _index;
};

// The settings-override file: "override.cfg" beside the executable, or in the folder
// named by KELVARON_OVERRIDE_DIR when that is set (tests use it).
std::string override_path();

}  // namespace eng
