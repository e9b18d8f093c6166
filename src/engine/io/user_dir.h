// The per-user data folder: saves, settings, the privacy consent and the engine log
// live under it. KELVARON_USER_DIR replaces it (tests point it at a temporary folder);
// otherwise it is SDL's preference folder for ("Kelvaron", "kelvaron").
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Absolute path of the folder, without a trailing separator; created when missing.
std::string user_dir();

// user_dir() joined with a relative path such as "user/save.gamedata".
std::string user_path(std::string_view relative);

// Makes sure user_path(relative) exists as a folder (with its parents).
bool ensure_dir(std::string_view relative);

// Where the engine log goes: <user dir>/logs/engine.log.
std::string engine_log_path();

}  // namespace eng
