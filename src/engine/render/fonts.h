// The game's one font (WenQuanYi Micro Hei, which has the Chinese glyphs), opened
// once per pixel size. A missing font is not fatal: one clear error, then text measures
// by estimate and draws nothing.
#pragma once

#include <SDL_pixels.h>
#include <SDL_surface.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Fonts {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr const char* kEnvVar = "KELVARON_FONT";
  static constexpr int kMaxPixelSize = 512;

  // KELVARON_FONT when set and not empty, else the default path.
  static std::string path_from_environment();
  // The process-wide fonts (path read from the environment on first use).
  static Fonts& shared();

  explicit Fonts(std::string path);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  const std::string& path() const { return _path; }
  // Opens the font on first call; false (after one logged error) when it cannot.
  bool available();

  // Size of a block of lines ('\n' breaks) at px pixels.
  Vec2 measure(std::string_view utf8, int px);
  int line_width(std::string_view line, int px);
  int line_height(int px);
  // Renders one line, anti-aliased, in the colour (alpha from coverage); the caller
  // frees the surface. Null for empty text or without the font.
  SDL_Surface* render_line(std::string_view line, int px, SDL_Color color);

  static std::vector<std::string_view> split_lines(std::string_view utf8);

 private:
  TTF_Font* font(int px);

  std::string _path;
  bool _tried = false;
  bool _ok = false;
  bool _ttf_inited = false;
  std::map<int, TTF_Font*> _by_size;
  std::string _scratch;  // zero-terminated copy for SDL_ttf
};

}  // namespace eng
