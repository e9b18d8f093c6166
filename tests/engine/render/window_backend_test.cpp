// The window backend under SDL's dummy video driver, which gives windows and a software
// renderer but no display.
#include <gtest/gtest.h>

#include "engine/render/sdl_window_backend.h"
#include "render_test_util.h"

namespace eng {
namespace {

using test::near;
using test::pixel;

TEST(WindowBackend, DrawsLetterboxedAndTakesScreenshots) {
  test::use_dummy_video();
  auto dir = test::scratch_dir("window");
  SdlWindowBackend::Options o;
  o.title = "测试";
  o.hidden = true;
  SdlWindowBackend b(o);
  if (!b.ok()) GTEST_SKIP() << "no window here";
  EXPECT_EQ(b.window_size(), Vec2(540, 960));
  EXPECT_DOUBLE_EQ(b.letterbox().scale(), 0.5);
  b.set_title("Kelvaron");
  EXPECT_STREQ(SDL_GetWindowTitle(b.sdl_window()), "Kelvaron");

  Canvas c;
  c.draw_rect({0, 0, 200, 200}, colors::red);
  c.draw_circle({540, 960}, 100, colors::green);
  c.draw_text({540, 1200}, "当前金币不足", 50, colors::white, HAlign::center);
  std::string path = (dir / "window.png").string();
  bool got = false;
  // The callback writes to a local by reference, and got is checked straight after end_frame, so
  // the screenshot must be finished by the time that call returns.
  b.request_screenshot(path, [&](const std::string&, bool ok) { got = ok; });
  b.begin_frame(colors::black);
  b.draw(c);
  b.end_frame();
  EXPECT_TRUE(got);
  SDL_Surface* s = test::load_rgba(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  // The file is in window pixels, at half the canvas coordinates: (50, 50) is canvas (100, 100)
  // inside the red square, and (270, 480) is the circle's centre (540, 960).
  EXPECT_TRUE(near(pixel(s, 50, 50), SDL_Color{255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(s, 270, 480), SDL_Color{0, 255, 0, 255}));
  // Canvas y 1200 is window y 600, so the text is sought in the 200 by 40 pixels from there down,
  // centred on x 270.
  EXPECT_GT(test::count_unlike(s, {170, 600, 200, 40}, SDL_Color{0, 0, 0, 255}), 100);
  EXPECT_GE(b.text_cache_stats().renders, 1u);
  SDL_FreeSurface(s);

  // A resized window moves the letterbox with it.
  SDL_SetWindowSize(b.sdl_window(), 600, 960);
  b.begin_frame(colors::black);
  b.end_frame();
  Letterbox lb = b.letterbox();
  EXPECT_EQ(lb.offset(), Vec2(30, 0));
}

}  // namespace
}  // namespace eng
