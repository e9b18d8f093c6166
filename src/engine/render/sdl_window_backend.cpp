/*
 * Draws every frame into an SDL window and shows it when the frame ends. The constructor sets up
 * video, the window, the renderer and the raster in that order, and returns early when one of them
 * cannot be had, leaving the later members null. The frame methods test for those nulls, so a
 * backend without a window still counts frames and reports its screenshots as failed.
 */
#include "engine/render/sdl_window_backend.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/sdl_raster.h"

namespace eng {

SdlWindowBackend::SdlWindowBackend(const Options& options)
    : RenderBackend(options.font_path, options.asset_root), _opt(options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_error(cat("window: no video: ", SDL_GetError()));
    return;
  }
  _video_started = true;
  Uint32 flags = 0;
  if (_opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (_opt.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (_opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(_opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, _opt.width), std::max(1, _opt.height), flags);
  if (!_window) {
    log_error(cat("window cannot be created: ", SDL_GetError()));
    return;
  }
  if (!_opt.force_software) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (_opt.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = SDL_CreateRenderer(_window, -1, rflags);
    if (!_renderer) log_warning(cat("window: no hardware renderer (", SDL_GetError(), "), using the software one"));
  }
  // Reached when software was forced or when the hardware attempt failed, so a machine without
  // acceleration still gets a window.
  if (!_renderer) {
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    _software = _renderer != nullptr;
  }
  if (!_renderer) {
    log_error(cat("window: no renderer at all: ", SDL_GetError()));
    return;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) {
    _software = _software || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    log_info(cat("window: renderer ", info.name));
  }
  _raster = std::make_unique<SdlRaster>(_renderer, _textures, *_fonts);
}

SdlWindowBackend::~SdlWindowBackend() {
  // Teardown runs in reverse order: the raster's text textures and the stored textures belong to
  // the renderer, and the renderer to the window.
  _raster.reset();
  _textures.drop_sdl_textures();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  // SDL counts subsystem starts, so only a start that succeeded is matched by a quit.
  if (_video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Letterbox SdlWindowBackend::letterbox() const {
  Letterbox lb{_opt.design_size, {double(_opt.width), double(_opt.height)}};
  int w = 0, h = 0;
  // The output size is asked for on each call, so a resize takes effect at the next frame. It is
  // in pixels, which can differ from the window size on high-density displays; the configured size
  // serves when there is no usable answer.
  if (_renderer && SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) {
    lb.window_size = {double(w), double(h)};
  }
  return lb;
}

void SdlWindowBackend::begin_frame(Color clear) {
  _in_frame = true;
  if (_raster) _raster->begin(letterbox(), clear);
}

void SdlWindowBackend::draw(const Canvas& canvas) {
  if (_raster) _raster->draw(canvas);
}

void SdlWindowBackend::end_frame() {
  if (!_shots.empty()) {
    // The window is drawn in full every frame, so every pending shot can be taken.
    for (Shot& s : _shots) s.armed = true;
    // Pixels must be read before SDL_RenderPresent, after which the back buffer's contents are
    // undefined. If the surface or the read fails, pixels stays null and finish_screenshots
    // reports each shot as failed.
    SDL_Surface* pixels = nullptr;
    if (_renderer) {
      Letterbox lb = letterbox();
      pixels =
          SDL_CreateRGBSurfaceWithFormat(0, int(lb.window_size.x), int(lb.window_size.y), 32, SDL_PIXELFORMAT_RGB888);
      if (pixels &&
          SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->pixels, pixels->pitch) != 0) {
        log_warning(cat("screenshot: cannot read the window: ", SDL_GetError()));
        SDL_FreeSurface(pixels);
        pixels = nullptr;
      }
    }
    finish_screenshots(pixels);
    if (pixels) SDL_FreeSurface(pixels);
  }
  if (_renderer) SDL_RenderPresent(_renderer);
  if (_raster) _raster->end_frame();
  _in_frame = false;
  ++_frame;
}

void SdlWindowBackend::set_title(const std::string& title) {
  // Kept in the options even when there is no window to show it.
  _opt.title = title;
  if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

void SdlWindowBackend::set_fullscreen(bool on) {
  if (!_window) return;
  // Desktop fullscreen keeps the display's mode, and 0 returns to a normal window.
  if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning(cat("window: cannot change fullscreen: ", SDL_GetError()));
  }
}

bool SdlWindowBackend::is_fullscreen() const {
  return _window && (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

Vec2 SdlWindowBackend::window_size() const {
  if (!_window) return {};
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return {double(w), double(h)};
}

}  // namespace eng
