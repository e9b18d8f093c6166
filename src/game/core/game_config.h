// The game's own settings: data/config.cfg, read into the engine's settings as defaults, so
// that the settings-override file can change them as it changes the engine's. Secrets in it
// (the progress file's password, the store's client id and token) are read from here only
// and never logged.
#pragma once

#include <string>

namespace eng {
class ProjectSettings;
}

namespace kel {

inline constexpr const char* kProgressPasswordSetting = "progress/password";
inline constexpr const char* kAnalyticsEndpointSetting = "analytics/endpoint";
// The store app's client id and token (never logged).
inline constexpr const char* kStoreClientIdSetting = "store/client_id";
inline constexpr const char* kStoreClientTokenSetting = "store/client_token";
// The form of the progress file's password.
inline constexpr std::size_t kProgressPasswordLength = 21;

// Defines every key of the file as "<section>/<key>" with its value as the default. A
// missing or broken file is logged and defines nothing (the readers then fall back).
void define_game_settings(eng::ProjectSettings& settings, const std::string& path);
// data_path("config.cfg").
std::string game_config_path();

// Whether a password has the configured form (21 upper- and lower-case letters).
bool is_progress_password(const std::string& password);

}  // namespace kel
