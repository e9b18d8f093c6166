// What the main loop draws through: a frame is begin_frame, any number of draw(canvas)
// in order (later canvases on top), end_frame. Screenshots are PNG files written at the
// end of a frame. Textures are loaded by path and cached; text goes through the fonts
// and a cache of rendered lines.
#pragma once

#include <SDL_surface.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"
#include "engine/render/canvas.h"
#include "engine/render/fonts.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_store.h"

namespace eng {

class SdlRaster;

class RenderBackend {
 public:
  using ScreenshotDone = std::function<void(const std::string& path, bool ok)>;

  virtual ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  virtual void begin_frame(Color clear) = 0;
  virtual void draw(const Canvas& canvas) = 0;
  virtual void end_frame() = 0;
  // Design space to target pixels (and window pixels back to design space for input).
  virtual Letterbox letterbox() const = 0;

  // Written at the end of the current frame; `done` (and last_screenshot_ok) tell how
  // it went. Folders are created as needed.
  void request_screenshot(const std::string& path, ScreenshotDone done = {});
  bool screenshot_pending() const { return !_shots.empty(); }
  bool last_screenshot_ok() const { return _last_shot_ok; }
  const std::string& last_screenshot_path() const { return _last_shot_path; }

  // Cached by path; a missing file gives an invalid handle (and one warning).
  Texture texture(const std::string& path) { return _textures.load(path); }
  Fonts& fonts() { return *_fonts; }
  Vec2 measure_text(std::string_view utf8, int font_size) { return _fonts->measure(utf8, font_size); }
  TextCache::Stats text_cache_stats() const;
  uint64_t frame() const { return _frame; }

 protected:
  // An empty font path means the process-wide fonts (KELVARON_FONT or the default).
  RenderBackend(const std::string& font_path, const std::string& asset_root);

  struct Shot {
    std::string path;
    ScreenshotDone done;
    bool armed = false;  // the current frame is being drawn in full for it
  };
  // Called after a shot was queued, so a backend can arm it at once.
  virtual void on_screenshot_requested() {}
  // Writes the armed shots from these pixels (null: they fail) and reports them.
  void finish_screenshots(SDL_Surface* pixels);
  static bool save_png(SDL_Surface* pixels, const std::string& path);

  std::vector<Shot> _shots;
  TextureStore _textures;
  Fonts* _fonts = nullptr;
  std::unique_ptr<Fonts> _own_fonts;
  std::unique_ptr<SdlRaster> _raster;
  uint64_t _frame = 0;
  bool _in_frame = false;

 private:
  bool _last_shot_ok = false;
  std::string _last_shot_path;
};

}  // namespace eng
