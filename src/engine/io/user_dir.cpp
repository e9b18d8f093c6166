/*
 * Finds the data folder and builds paths below it. The folder is looked up again at each call, so
 * a changed environment variable takes effect at once. Every path goes through user_dir, which
 * also tries to create the folder.
 */
#include "engine/io/user_dir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Stops at one character, so the root "/" stays whole.
std::string strip_trailing_separators(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

std::string pref_path() {
  // Not cached: SDL reads XDG_DATA_HOME / HOME at each call, and it is cheap.
  char* raw = SDL_GetPrefPath("Kelvaron", "kelvaron");
  if (raw) {
    std::string p = strip_trailing_separators(raw);
    SDL_free(raw);
    return p;
  }
  // This function can run for every path asked for, so the failure is logged only once.
  static bool warned = false;
  std::error_code ec;
  std::string fallback = (fs::current_path(ec) / "kelvaron-data").string();
  if (!warned) {
    warned = true;
    log_error(cat("no user data folder (", SDL_GetError(), "), using ", fallback));
  }
  return fallback;
}

}  // namespace

std::string user_dir() {
  const char* env = std::getenv("KELVARON_USER_DIR");
  std::string dir;
  if (env && *env) {
    std::error_code ec;
    fs::path p = fs::absolute(env, ec);
    // From /home/u, "../saves/" becomes /home/u/../saves/, then /home/saves/, and is returned as
    // /home/saves.
    dir = strip_trailing_separators(ec ? std::string(env) : p.lexically_normal().string());
  } else {
    dir = pref_path();
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) log_error(cat("can't create user data folder ", dir, ": ", ec.message()));
  }
  // Returned even when the folder could not be created; the failure is only logged here.
  return dir;
}

std::string user_path(std::string_view relative) {
  while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.remove_prefix(1);
  std::string base = user_dir();
  if (relative.empty()) return base;
  base.push_back('/');
  base.append(relative);
  return base;
}

bool ensure_dir(std::string_view relative) {
  std::string dir = user_path(relative);
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  // Judged by the folder being there and not by ec, since another process may have created it in
  // between.
  if (fs::is_directory(dir, ec)) return true;
  log_error(cat("can't create folder ", dir));
  return false;
}

std::string engine_log_path() { return user_path("logs/engine.log"); }

}  // namespace eng
