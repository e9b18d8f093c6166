/*
 * Keeps named settings in a list, each with a default and a current value, and a map from name to
 * list position for lookups. The list's order is the order in which names became known, and saving
 * follows it. A setting counts as changed when its value differs from its default, and that
 * comparison alone decides what save_custom writes. load_override feeds the file's values back
 * through set_setting, so it follows the same rules as code that sets them.
 */
#include "engine/io/project_settings.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/os.h"
#include "engine/io/user_dir.h"

namespace eng {

ProjectSettings::ProjectSettings() {
  define("rendering/renderer/rendering_method", "forward_plus");
  define("debug/file_logging/enable_file_logging", true);
  define("debug/file_logging/enable_file_logging.pc", true);
  // Asking for the log path creates the user data folder when it is missing, so building this
  // object can touch the disk.
  define("debug/file_logging/log_path", engine_log_path());
  define("physics/common/physics_ticks_per_second", 60);
}

// The pointer leads into _entries and holds only until a setting is added or removed.
const ProjectSettings::Entry* ProjectSettings::find(std::string_view name) const {
  auto it = _index.find(std::string(name));
  return it == _index.end() ? nullptr : &_entries[it->second];
}

void ProjectSettings::define(std::string_view name, ConfigValue default_value) {
  auto it = _index.find(std::string(name));
  if (it != _index.end()) {
    Entry& e = _entries[it->second];
    // Compared before the default is replaced. With default and value both 60, a new default of
    // 120 makes both 120; a value of 90 stays 90.
    bool was_default = e.value == e.default_value;
    e.default_value = default_value;
    if (was_default || e.value.is_nil()) e.value = std::move(default_value);
    return;
  }
  _index.emplace(std::string(name), _entries.size());
  _entries.push_back(Entry{std::string(name), default_value, default_value});
}

bool ProjectSettings::has_setting(std::string_view name) const { return find(name) != nullptr; }

ConfigValue ProjectSettings::get_setting(std::string_view name, ConfigValue fallback) const {
  const Entry* e = find(name);
  return e ? e->value : fallback;
}

void ProjectSettings::set_setting(std::string_view name, ConfigValue value) {
  auto it = _index.find(std::string(name));
  if (it == _index.end()) {
    if (value.is_nil()) return;
    _index.emplace(std::string(name), _entries.size());
    // The nil default makes the entry count as changed, so a name known only from an override file
    // is written again by the next save. A later define gives it a default and keeps the value.
    _entries.push_back(Entry{std::string(name), ConfigValue(), std::move(value)});
    return;
  }
  Entry& e = _entries[it->second];
  if (!value.is_nil()) {
    e.value = std::move(value);
    return;
  }
  if (!e.default_value.is_nil()) {
    e.value = e.default_value;
    return;
  }
  // No default to fall back to: forget it, keeping the index in step.
  size_t gone = it->second;
  _index.erase(it);
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(gone));
  // Entries behind the erased one moved down by one: with position 2 gone, an index of 3 becomes
  // 2. Skipping this would make names lead to the wrong entries.
  for (auto& [n, i] : _index)
    if (i > gone) --i;
}

ConfigValue ProjectSettings::get_default(std::string_view name) const {
  const Entry* e = find(name);
  return e ? e->default_value : ConfigValue();
}

bool ProjectSettings::is_changed(std::string_view name) const {
  const Entry* e = find(name);
  return e && !(e->value == e->default_value);
}

std::vector<std::string> ProjectSettings::changed_settings() const {
  std::vector<std::string> out;
  for (const Entry& e : _entries)
    if (!(e.value == e.default_value)) out.push_back(e.name);
  return out;
}

void ProjectSettings::split_name(std::string_view name, std::string& section, std::string& key) {
  size_t slash = name.find('/');
  if (slash == std::string_view::npos) {
    // A name without a slash goes into the empty section, and load_override turns that back into
    // the bare key.
    section.clear();
    key = std::string(name);
  } else {
    section = std::string(name.substr(0, slash));
    key = std::string(name.substr(slash + 1));
  }
}

Error ProjectSettings::save_custom(const std::string& path) const {
  ConfigFile file;
  std::string section, key;
  for (const Entry& e : _entries) {
    if (e.value == e.default_value) continue;
    split_name(e.name, section, key);
    // Returns before anything is saved, so the file at path stays as it was.
    if (!file.set_value(section, key, e.value)) return Error::invalid_parameter;
  }
  Error err = file.save(path);
  if (err != Error::ok) log_error(cat("can't save the settings override ", path));
  return err;
}

Error ProjectSettings::load_override(const std::string& path) {
  ConfigFile file;
  Error err = file.load(path);
  if (err != Error::ok) return err;
  for (const std::string& section : file.get_sections()) {
    for (const std::string& key : file.get_section_keys(section)) {
      // Settings the file does not mention keep their current value.
      set_setting(section.empty() ? key : section + "/" + key, file.get_value(section, key));
    }
  }
  return Error::ok;
}

std::string override_path() {
  const char* env = std::getenv("KELVARON_OVERRIDE_DIR");
  std::string dir = env && *env ? std::string(env) : OS::get_executable_dir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir + "/override.cfg";
}

}  // namespace eng
