/*
 * Flattens the sections of a config file into the engine's settings and checks the form of one
 * password read from them.
 */
#include "game/core/game_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/project_settings.h"
#include "game/core/paths.h"

namespace kel {

std::string game_config_path() { return data_path("config.cfg"); }

void define_game_settings(eng::ProjectSettings& settings, const std::string& path) {
  eng::ConfigFile file;
  if (file.load(path) != eng::Error::ok) {
    eng::log_error("the game's settings " + path + " could not be read: " + file.last_error());
    return;
  }
  for (const std::string& section : file.get_sections()) {
    for (const std::string& key : file.get_section_keys(section)) {
      // Key `password` in section `progress` becomes "progress/password", the form the header's
      // setting names use.
      settings.define(section + "/" + key, file.get_value(section, key));
    }
  }
}

// The ranges are compared directly, so only ASCII letters pass, whatever the locale; a digit or a
// wrong length fails.
bool is_progress_password(const std::string& p) {
  return p.size() == kProgressPasswordLength &&
         std::all_of(p.begin(), p.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace kel
