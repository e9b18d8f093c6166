// The game's window: resizable, 540 x 960 by default, the design space letterboxed into
// it with black bars. A hardware renderer with vsync when there is one, else SDL's
// software renderer.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include "engine/render/render_backend.h"

namespace eng {

class SdlWindowBackend : public RenderBackend {
 public:
  struct Options {
    std::string title = "Kelvaron";
    int width = 540;
    int height = 960;
    Vec2 design_size{1080, 1920};
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;          // tests
    bool force_software = false;  // skip the hardware renderer
    std::string font_path;        // empty: KELVARON_FONT or the default font
    std::string asset_root;
  };

  SdlWindowBackend() : SdlWindowBackend(Options{}) {}
  explicit SdlWindowBackend(const Options& options);
  ~SdlWindowBackend() override;

  // False when no window or renderer could be made (logged); frames then do nothing.
  bool ok() const { return _renderer != nullptr; }
  bool is_software() const { return _software; }

  void begin_frame(Color clear) override;
  void draw(const Canvas& canvas) override;
  void end_frame() override;
  // Follows the window as it is resized.
  Letterbox letterbox() const override;

  void set_title(const std::string& title);
  void set_fullscreen(bool on);
  bool is_fullscreen() const;
  Vec2 window_size() const;
  SDL_Window* sdl_window() const { return _window; }
  uint32_t window_id() const { return _window ? SDL_GetWindowID(_window) : 0; }

 private:
  Options _opt;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _software = false;
  bool _video_started = false;
};

}  // namespace eng
