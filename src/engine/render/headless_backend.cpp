/*
 * Runs frames without a window and spends drawing work only on those that need pixels. begin_frame
 * picks the mode for the frame, draw counts each canvas and passes it to the rasteriser only in a
 * full frame, and end_frame gives the surface to the queued screenshots. A shot asked for
 * mid-frame can switch drawing on until the first canvas has been skipped.
 */
#include "engine/render/headless_backend.h"

#include "engine/core/log.h"
#include "engine/render/sdl_raster.h"

namespace eng {

HeadlessBackend::HeadlessBackend(const Options& options)
    : RenderBackend(options.font_path, options.asset_root), _opt(options) {
  _opt.width = std::max(1, _opt.width);
  _opt.height = std::max(1, _opt.height);
  // No alpha channel: screenshots are opaque like a window.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, _opt.width, _opt.height, 32, SDL_PIXELFORMAT_RGB888);
  if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    log_error(cat("headless renderer cannot start: ", SDL_GetError(), " - screenshots will fail"));
    return;
  }
  _raster = std::make_unique<SdlRaster>(_renderer, _textures, *_fonts);
}

HeadlessBackend::~HeadlessBackend() {
  _raster.reset();  // its text textures belong to the renderer
  // These textures were made for the renderer, so they go before it, and the surface it draws into
  // goes last.
  _textures.drop_sdl_textures();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

Letterbox HeadlessBackend::letterbox() const {
  return Letterbox{_opt.design_size, {double(_opt.width), double(_opt.height)}};
}

void HeadlessBackend::start_raster() {
  _rastering = true;
  for (Shot& s : _shots) s.armed = true;
  if (_raster) _raster->begin(letterbox(), _clear);
}

void HeadlessBackend::begin_frame(Color clear) {
  _in_frame = true;
  _clear = clear;
  _draws = 0;
  _rastering = false;
  if (!_shots.empty() || _opt.raster_every_frame) start_raster();
}

void HeadlessBackend::on_screenshot_requested() {
  if (!_in_frame) return;  // begin_frame arms it
  if (_rastering) {
    for (Shot& s : _shots) s.armed = true;
  } else if (_draws == 0) {
    start_raster();  // nothing of this frame was skipped yet: it can still be drawn in full
  }
}

void HeadlessBackend::draw(const Canvas& canvas) {
  ++_draws;
  if (_rastering && _raster) _raster->draw(canvas);
}

void HeadlessBackend::end_frame() {
  if (_rastering) {
    ++_rasterized;
    // SDL may still hold queued commands; without the flush the saved pixels could lack the last
    // shapes.
    if (_renderer) SDL_RenderFlush(_renderer);
    finish_screenshots(_raster ? _surface : nullptr);
  }
  if (_raster) _raster->end_frame();
  _rastering = false;
  _in_frame = false;
  ++_frame;
}

}  // namespace eng
