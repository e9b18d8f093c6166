// A backend without a window, for tests, the run driver and CI. Frames cost next to
// nothing: canvases are only rasterised (SDL's software renderer onto a surface) in
// frames for which a screenshot was asked.
#pragma once

#include <SDL_render.h>

#include "engine/render/render_backend.h"

namespace eng {

class HeadlessBackend : public RenderBackend {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    Vec2 design_size{1080, 1920};
    std::string font_path;   // empty: KELVARON_FONT or the default font
    std::string asset_root;  // relative texture paths start here
    // Rasterise every frame, not only those a screenshot asks for (benchmarks, and
    // tests that read the pixels back).
    bool raster_every_frame = false;
  };

  HeadlessBackend() : HeadlessBackend(Options{}) {}
  explicit HeadlessBackend(const Options& options);
  ~HeadlessBackend() override;

  void begin_frame(Color clear) override;
  void draw(const Canvas& canvas) override;
  void end_frame() override;
  Letterbox letterbox() const override;

  // A shot asked for after this frame's first canvas was skipped is taken at the end of
  // the next frame, the first one drawn in full.
  uint64_t rasterized_frames() const { return _rasterized; }
  // The pixels of the last rasterised frame.
  SDL_Surface* surface() const { return _surface; }
  bool ok() const { return _renderer != nullptr; }

 protected:
  void on_screenshot_requested() override;

 private:
  void start_raster();

  Options _opt;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  Color _clear = colors::black;
  bool _rastering = false;
  int _draws = 0;
  uint64_t _rasterized = 0;
};

}  // namespace eng
