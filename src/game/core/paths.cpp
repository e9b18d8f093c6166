/*
 * Builds file paths from an environment variable, read again on every call, or else from the
 * source root fixed at build time.
 */
#include "game/core/paths.h"

#include <cstdlib>

namespace kel {
namespace {
std::string from_env_or(const char* var, const std::string& fallback) {
  const char* v = std::getenv(var);
  // An empty variable counts as unset; otherwise data_path would start at "/".
  return (v && *v) ? std::string(v) : fallback;
}
}  // namespace

std::string data_dir() { return from_env_or("KELVARON_DATA_DIR", std::string(KELVARON_SOURCE_ROOT) + "/data"); }
std::string assets_dir() { return from_env_or("KELVARON_ASSETS_DIR", std::string(KELVARON_SOURCE_ROOT) + "/assets"); }
std::string data_path(const std::string& relative) { return data_dir() + "/" + relative; }
std::string assets_path(const std::string& relative) { return assets_dir() + "/" + relative; }

}  // namespace kel
