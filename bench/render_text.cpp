// Cost of drawing a crowded frame: recording the canvas, and rasterising it with the
// software renderer the headless screenshots use (540 x 960, ~300 shapes, 20 texts
// that the text cache already holds).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/canvas.h"
#include "engine/render/fonts.h"
#include "engine/render/sdl_raster.h"
#include "engine/render/texture_store.h"

namespace {

// Clearing first lets a caller reuse one canvas: each call leaves a single frame's commands
// instead of adding to the last.
void record_frame(eng::Canvas& c) {
  c.clear();
  for (int i = 0; i < 100; ++i) {
    // A grid of ten columns and ten rows: i = 37 gives x = 750, y = 610, and the last cell is
    // (950, 1630).
    double x = 50 + (i % 10) * 100, y = 100 + (i / 10) * 170;
    c.set_transform(eng::Transform2D::translation({x, y}));
    c.draw_circle({0, 0}, 30, eng::Color{0.8f, 0.2f, 0.2f, 1});
    c.draw_rect({-40, 40, 80, 10}, eng::Color{0.1f, 0.9f, 0.1f, 1});
    c.draw_line({-30, -30}, {30, 30}, eng::colors::white, 4);
  }
  // Without this reset the texts would be recorded under the last cell's translation.
  c.set_transform({});
  for (int i = 0; i < 20; ++i) {
    // Twenty different strings, ending in 0 to 95, so no two texts are the same.
    c.draw_text({540, 60.0 + i * 90}, "金币 " + std::to_string(i * 5), 36, eng::colors::yellow, eng::HAlign::center);
  }
}

void BM_RecordCanvas(benchmark::State& state) {
  eng::Canvas c;
  for (auto _ : state) {
    record_frame(c);
    benchmark::DoNotOptimize(c.commands().data());
  }
}
BENCHMARK(BM_RecordCanvas);

void BM_SoftwareRasterFrame(benchmark::State& state) {
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  eng::TextureStore textures;
  {
    // The inner block destroys the raster before the renderer it draws with.
    eng::SdlRaster raster(r, textures, eng::Fonts::shared());
    eng::Canvas c;
    // Recorded once, outside the loop, so that only the replay is timed.
    record_frame(c);
    eng::Letterbox view{{1080, 1920}, {540, 960}};
    for (auto _ : state) {
      raster.begin(view, eng::Color::hex(0x202020));
      raster.draw(c);
      // SDL may batch draw calls; flushing makes the rasterising happen within the timed
      // iteration.
      SDL_RenderFlush(r);
      raster.end_frame();
    }
    state.counters["text_renders"] = double(raster.text_cache().stats().renders);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
}
BENCHMARK(BM_SoftwareRasterFrame)->Unit(benchmark::kMillisecond);

void BM_MeasureText(benchmark::State& state) {
  eng::Fonts& f = eng::Fonts::shared();
  for (auto _ : state) benchmark::DoNotOptimize(f.measure("当前金币不足 x 25", 40));
}
BENCHMARK(BM_MeasureText);

}  // namespace

BENCHMARK_MAIN();
