/*
 * Holds what the backends share: the choice of fonts, and the path of a screenshot from request to
 * file. A request joins the queue unarmed, and the backend's hook may arm it at once. When a frame
 * ends, the backend passes its pixels to finish_screenshots, which saves the armed shots and
 * leaves the others waiting.
 */
#include "engine/render/render_backend.h"

#include <SDL_image.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/sdl_raster.h"

namespace eng {

RenderBackend::RenderBackend(const std::string& font_path, const std::string& asset_root) : _textures(asset_root) {
  if (font_path.empty()) {
    _fonts = &Fonts::shared();
  } else {
    _own_fonts = std::make_unique<Fonts>(font_path);
    _fonts = _own_fonts.get();
  }
  // Said once at start rather than at the first label.
  _fonts->available();
}

RenderBackend::~RenderBackend() = default;

void RenderBackend::request_screenshot(const std::string& path, ScreenshotDone done) {
  _shots.push_back(Shot{path, std::move(done), false});
  on_screenshot_requested();
}

TextCache::Stats RenderBackend::text_cache_stats() const {
  return _raster ? _raster->text_cache().stats() : TextCache::Stats{};
}

bool RenderBackend::save_png(SDL_Surface* pixels, const std::string& path) {
  if (!pixels) return false;
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (IMG_SavePNG(pixels, path.c_str()) != 0) {
    log_warning(cat("screenshot: cannot write ", path, ": ", IMG_GetError()));
    return false;
  }
  return true;
}

void RenderBackend::finish_screenshots(SDL_Surface* pixels) {
  // Armed shots leave the queue before any callback runs, so a callback that requests another shot
  // cannot upset the loop over _shots.
  std::vector<Shot> done;
  for (auto it = _shots.begin(); it != _shots.end();) {
    if (it->armed) {
      done.push_back(std::move(*it));
      it = _shots.erase(it);
    } else {
      ++it;
    }
  }
  for (Shot& s : done) {
    bool ok = save_png(pixels, s.path);
    _last_shot_ok = ok;
    _last_shot_path = s.path;
    if (s.done) s.done(s.path, ok);
  }
}

}  // namespace eng
