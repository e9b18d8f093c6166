// Shared helpers of the render tests: a scratch folder and reading pixels back.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace eng::test {

inline std::filesystem::path scratch_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("kelvaron-render-" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A surface in one known layout (RGBA bytes), or null.
inline SDL_Surface* load_rgba(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  return c;
}

inline SDL_Color pixel(SDL_Surface* s, int x, int y) {
  SDL_Color c{0, 0, 0, 0};
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
  Uint32 v;
  std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, sizeof v);
  SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

inline bool near(SDL_Color a, SDL_Color b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Pixels in the rectangle that differ from the colour.
inline int count_unlike(SDL_Surface* s, SDL_Rect r, SDL_Color bg, int tol = 24) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) n += near(pixel(s, x, y), bg, tol) ? 0 : 1;
  }
  return n;
}

inline void use_dummy_video() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace eng::test
