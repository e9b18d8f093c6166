/*
 * Opens one font file at the pixel sizes asked for and uses it to measure and render text line by
 * line. Everything that needs a font goes through font(), which relies on available() to start
 * SDL_ttf once and then keeps each opened size for reuse. When no font can be had, measuring falls
 * back to estimates and rendering returns null, so layout still works without text on screen.
 */
#include "engine/render/fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {

std::string Fonts::path_from_environment() {
  const char* env = std::getenv(kEnvVar);
  // A variable that is set but empty counts as unset.
  return env && *env ? std::string(env) : std::string(kDefaultPath);
}

Fonts& Fonts::shared() {
  // Built on the first call, so the environment is read once and later changes to it have no
  // effect here.
  static Fonts fonts(path_from_environment());
  return fonts;
}

Fonts::Fonts(std::string path) : _path(std::move(path)) {}

Fonts::~Fonts() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit().
  for (auto& [px, f] : _by_size) TTF_CloseFont(f);
  _by_size.clear();
  if (_ttf_inited) TTF_Quit();
}

bool Fonts::available() {
  // The first outcome is final, good or bad, so a missing font is logged once and not on every
  // draw.
  if (_tried) return _ok;
  _tried = true;
  // With an error code, a path that cannot be examined yields false instead of an exception.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) {
    log_error(cat("font not found: ", _path,
                  " - text will not be drawn. Install the Debian package "
                  "fonts-wqy-microhei, or point ",
                  kEnvVar, " at a font file."));
    return false;
  }
  if (TTF_Init() != 0) {
    log_error(cat("font: SDL_ttf does not start: ", TTF_GetError(), " - text will not be drawn"));
    return false;
  }
  // Set before the probe, so the destructor still balances TTF_Init() if the font then fails to
  // open.
  _ttf_inited = true;
  TTF_Font* probe = TTF_OpenFont(_path.c_str(), 16);
  if (!probe) {
    log_error(cat("font cannot be opened: ", _path, " (", TTF_GetError(),
                  ") - text will not be drawn. Install the "
                  "Debian package fonts-wqy-microhei, or point ",
                  kEnvVar, " at a font file."));
    return false;
  }
  _by_size[16] = probe;
  _ok = true;
  return true;
}

TTF_Font* Fonts::font(int px) {
  if (!available() || px <= 0) return nullptr;
  // Clamping before the lookup lets all larger sizes share a single cache entry.
  px = std::min(px, kMaxPixelSize);
  auto it = _by_size.find(px);
  if (it != _by_size.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(_path.c_str(), px);
  if (!f) {
    log_warning(cat("font: cannot open ", _path, " at ", px, " px: ", TTF_GetError()));
    return nullptr;
  }
  _by_size[px] = f;
  return f;
}

// The views point into the argument, which must outlive them. Empty text gives one empty line, and
// "a\n" gives "a" and an empty line.
std::vector<std::string_view> Fonts::split_lines(std::string_view utf8) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(utf8.substr(start));
      break;
    }
    lines.push_back(utf8.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

namespace {

// Without the font, layouts still get sizes of the right order: Latin letters about
// half an em, everything else (Chinese) a full em.
double estimate_width(std::string_view line, int px) {
  double w = 0.0;
  for (unsigned char ch : line) {
    // Skipping continuation bytes counts each character once, by its lead byte. Two Latin letters
    // and one Chinese character at 16 px give 8.8 + 8.8 + 16 = 33.6, rounded up to 34.
    if ((ch & 0xC0) == 0x80) continue;  // continuation byte
    w += ch < 0x80 ? 0.55 * px : 1.0 * px;
  }
  return std::ceil(w);
}

}  // namespace

int Fonts::line_width(std::string_view line, int px) {
  if (line.empty()) return 0;
  TTF_Font* f = font(px);
  if (!f) return static_cast<int>(estimate_width(line, px));
  // SDL_ttf needs a terminated string, which a view does not promise; the reused buffer saves a
  // fresh allocation for most lines.
  _scratch.assign(line);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, _scratch.c_str(), &w, &h) != 0) return 0;
  return w;
}

int Fonts::line_height(int px) {
  TTF_Font* f = font(px);
  if (!f) return static_cast<int>(std::lround(px * 1.2));
  return TTF_FontLineSkip(f);
}

Vec2 Fonts::measure(std::string_view utf8, int px) {
  if (utf8.empty() || px <= 0) return {};
  // Line by line in place: labels are measured whenever their text changes, and a list
  // of the lines would cost an allocation each time.
  int w = 0, lines = 0;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    w = std::max(w, line_width(utf8.substr(start, nl == std::string_view::npos ? nl : nl - start), px));
    // Empty lines count towards the height, so a trailing newline adds a full line.
    ++lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return {double(w), double(line_height(px) * lines)};
}

SDL_Surface* Fonts::render_line(std::string_view line, int px, SDL_Color color) {
  if (line.empty()) return nullptr;
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  _scratch.assign(line);
  // Rendered opaque whatever alpha the caller passes, so transparency has to be applied when the
  // surface is drawn. The caller owns the returned surface and must free it.
  color.a = 255;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, _scratch.c_str(), color);
  if (!s) log_warning(cat("font: cannot render \"", line, "\": ", TTF_GetError()));
  return s;
}

}  // namespace eng
