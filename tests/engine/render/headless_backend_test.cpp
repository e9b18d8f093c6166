/*
 * Draws canvases through the headless backend, writes the frames to PNG files and checks single
 * pixels of what is read back. A frame is rasterised only when a screenshot is pending, so the
 * tests request one, run begin_frame, draw and end_frame, and then look at the file. Canvas
 * coordinates are in a 1080 x 1920 design space, shown here at half scale, so a pixel position is
 * half the design position unless bars are added. The text cache, texture loading, missing fonts
 * and clipping are checked through the same frames.
 */
#include "engine/render/headless_backend.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "render_test_util.h"

namespace eng {
namespace {

using test::count_unlike;
using test::near;
using test::pixel;

const Color kBg = Color::hex(0x203040);
// The same background as kBg in the 8 bit form that pixels are compared with; the two must be
// changed together.
const SDL_Color kBg8{0x20, 0x30, 0x40, 255};
const SDL_Color kRed{255, 0, 0, 255};
const SDL_Color kGreen{0, 255, 0, 255};
const SDL_Color kBlue{0, 0, 255, 255};
const SDL_Color kYellow{255, 255, 0, 255};
const SDL_Color kBlack{0, 0, 0, 255};

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver has to be chosen before a test creates its backend. The folder is
    // named after the running test, so tests do not overwrite each other's pictures.
    test::use_dummy_video();
    dir = test::scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // One frame of the canvas, shot to a file and read back.
  SDL_Surface* shoot(HeadlessBackend& b, const Canvas& c, const std::string& name) {
    std::string path = (dir / name).string();
    // Has to come before the drawing: a request made after part of a frame was skipped waits for
    // the next frame.
    b.request_screenshot(path);
    b.begin_frame(kBg);
    b.draw(c);
    b.end_frame();
    EXPECT_TRUE(b.last_screenshot_ok());
    EXPECT_EQ(b.last_screenshot_path(), path);
    SDL_Surface* s = test::load_rgba(path);
    EXPECT_NE(s, nullptr) << IMG_GetError();
    // The caller owns the surface and must free it. The check above does not stop the test, so
    // callers still assert that it is not null before reading pixels.
    return s;
  }
  std::filesystem::path dir;
};

TEST_F(Headless, ScreenshotShowsShapesAndChineseText) {
  HeadlessBackend b;  // 540 x 960: half the design size
  Canvas c;
  c.draw_rect({100, 100, 200, 200}, colors::red);
  c.draw_circle({700, 300}, 100, colors::green);
  c.draw_line({100, 600}, {900, 600}, colors::blue, 20);
  const Vec2 tri[] = {{600, 700}, {1000, 700}, {800, 900}};
  c.draw_polygon(tri, colors::yellow);
  c.draw_rect_outline({100, 1400, 400, 200}, colors::green, 20);
  c.draw_text({100, 1000}, "当前金币不足", 60, colors::white);
  SDL_Surface* s = shoot(b, c, "shapes.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);

  // The rect covers 100 to 300 in design units, which is 50 to 150 on screen. The samples keep a
  // few pixels away from edges, where blending or rounding could change the colour.
  EXPECT_TRUE(near(pixel(s, 100, 100), kRed));  // the rect, design (200, 200)
  EXPECT_TRUE(near(pixel(s, 52, 52), kRed));
  EXPECT_TRUE(near(pixel(s, 47, 100), kBg8));     // just left of it
  EXPECT_TRUE(near(pixel(s, 153, 100), kBg8));    // just right of it
  EXPECT_TRUE(near(pixel(s, 350, 150), kGreen));  // circle centre
  // The radius is 50 px on screen. The point (38, 38) from the centre is 53.7 away and outside,
  // while (33, 33) is 46.7 away and inside; a square would cover both.
  EXPECT_TRUE(near(pixel(s, 350 + 38, 150 + 38), kBg8)) << "a circle, not a square";
  EXPECT_TRUE(near(pixel(s, 350 + 33, 150 + 33), kGreen));
  EXPECT_TRUE(near(pixel(s, 350 + 47, 150), kGreen));
  EXPECT_TRUE(near(pixel(s, 350, 150 + 53), kBg8));
  EXPECT_TRUE(near(pixel(s, 250, 300), kBlue));  // the thick line, 10 px on screen
  // The line is centred on y = 300 and 10 px thick, so it covers 295 to 305: 297 is inside and 308
  // is outside.
  EXPECT_TRUE(near(pixel(s, 250, 297), kBlue));
  EXPECT_TRUE(near(pixel(s, 250, 308), kBg8));
  EXPECT_TRUE(near(pixel(s, 400, 375), kYellow));  // inside the triangle
  // This is design (620, 880). The left edge runs from (600, 700) to (800, 900) and is at x = 780
  // at that height, so the point lies outside although it is within the triangle's bounding box.
  EXPECT_TRUE(near(pixel(s, 310, 440), kBg8));     // outside it, below its left edge
  EXPECT_TRUE(near(pixel(s, 50, 750), kGreen));    // the outline's left edge
  EXPECT_TRUE(near(pixel(s, 150, 750), kBg8));     // its hollow inside

  // The text: measured about 6 em wide; glyphs land all along it, nothing beyond.
  Vec2 size = b.measure_text("当前金币不足", 60);
  EXPECT_GT(size.x, 300);
  EXPECT_LT(size.x, 400);
  // measure_text answers in design units, so the size is halved to get screen pixels.
  int w = static_cast<int>(size.x / 2), h = static_cast<int>(size.y / 2);
  // The left and right halves are counted apart, so text that breaks off early fails. The last
  // check starts 4 px past the measured end to leave room for soft glyph edges.
  EXPECT_GT(count_unlike(s, {50, 500, w / 2, h}, kBg8), 100);
  EXPECT_GT(count_unlike(s, {50 + w / 2, 500, w / 2, h}, kBg8), 100);
  EXPECT_EQ(count_unlike(s, {50 + w + 4, 500, 60, h}, kBg8), 0);
  SDL_FreeSurface(s);
}

TEST_F(Headless, DesignSpaceIsLetterboxedIntoTheSurface) {
  HeadlessBackend::Options o;
  o.width = 600;  // wider than the design's aspect: 30 px bars left and right
  o.height = 960;
  HeadlessBackend b(o);
  Letterbox lb = b.letterbox();
  // The scale is the smaller of 600 / 1080 and 960 / 1920, that is 0.5. The design is then 540 px
  // wide, and the 60 px left over are split into two bars of 30.
  EXPECT_DOUBLE_EQ(lb.scale(), 0.5);
  EXPECT_EQ(lb.to_window({0, 0}), Vec2(30, 0));
  Canvas c;
  c.draw_rect({0, 0, 100, 100}, colors::red);
  c.draw_rect({-500, 500, 700, 100}, colors::green);  // reaches out of the design area
  // Starts at 30 + 500 = 530 on screen and would run to 780, but the design area ends at 570, so
  // the sample at 580 must still be black.
  c.draw_rect({1000, 1880, 500, 500}, colors::blue);
  SDL_Surface* s = shoot(b, c, "bars.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 600);
  EXPECT_TRUE(near(pixel(s, 32, 2), kRed));
  EXPECT_TRUE(near(pixel(s, 78, 48), kRed));
  EXPECT_TRUE(near(pixel(s, 82, 48), kBg8));
  EXPECT_TRUE(near(pixel(s, 10, 275), kBlack)) << "bars stay black";
  // The green rect would start at 30 - 250 = -220 on screen; it may show only from x = 30 on,
  // where the left bar ends.
  EXPECT_TRUE(near(pixel(s, 35, 275), kGreen));
  EXPECT_TRUE(near(pixel(s, 560, 955), kBlue));
  EXPECT_TRUE(near(pixel(s, 580, 955), kBlack));
  EXPECT_TRUE(near(pixel(s, 300, 480), kBg8));
  SDL_FreeSurface(s);
}

TEST_F(Headless, OnlyScreenshotFramesAreRasterised) {
  HeadlessBackend b;
  Canvas c;
  c.draw_rect({0, 0, 50, 50}, colors::red);
  for (int i = 0; i < 10; ++i) {
    b.begin_frame(kBg);
    b.draw(c);
    b.end_frame();
  }
  // Frames are still counted without a screenshot, but no pixels are produced for them.
  EXPECT_EQ(b.rasterized_frames(), 0u);
  EXPECT_EQ(b.frame(), 10u);

  std::vector<std::pair<std::string, bool>> done;
  // The folder "sub" is not created here, so saving the picture has to create it.
  std::string path = (dir / "sub" / "shot.png").string();
  b.request_screenshot(path, [&](const std::string& p, bool ok) { done.emplace_back(p, ok); });
  EXPECT_TRUE(b.screenshot_pending());
  b.begin_frame(kBg);
  b.draw(c);
  b.end_frame();
  EXPECT_EQ(b.rasterized_frames(), 1u);
  EXPECT_FALSE(b.screenshot_pending());
  // Exactly one call: the request is used up by the first whole frame, and the path is handed back
  // as it was given.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], std::make_pair(path, true));
  EXPECT_TRUE(std::filesystem::exists(path));

  // Asked after part of the frame was skipped: the next whole frame is taken.
  b.begin_frame(kBg);
  b.draw(c);
  b.request_screenshot((dir / "late.png").string());
  Canvas top;
  top.draw_rect({100, 100, 50, 50}, colors::blue);
  b.draw(top);
  b.end_frame();
  // The first canvas of this frame was already skipped, so a picture taken now would lack it. The
  // request stays pending instead.
  EXPECT_TRUE(b.screenshot_pending());
  b.begin_frame(kBg);
  b.draw(c);
  b.draw(top);
  b.end_frame();
  EXPECT_FALSE(b.screenshot_pending());
  SDL_Surface* s = test::load_rgba((dir / "late.png").string());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(pixel(s, 10, 10), kRed));
  // Design (120, 120) lies in the second canvas's rect, so the late picture holds both canvases of
  // the frame.
  EXPECT_TRUE(near(pixel(s, 60, 60), kBlue));
  SDL_FreeSurface(s);

  // Asked before anything was drawn in this frame: this frame still counts.
  b.begin_frame(kBg);
  b.request_screenshot((dir / "early.png").string());
  b.draw(c);
  b.end_frame();
  EXPECT_FALSE(b.screenshot_pending());
  EXPECT_TRUE(std::filesystem::exists(dir / "early.png"));
}

TEST_F(Headless, UnwritableScreenshotFailsCleanly) {
  // A plain file stands where the path needs a folder, so the write fails whatever the user's
  // permissions are.
  std::filesystem::path blocker = dir / "file";
  {
    FILE* f = std::fopen(blocker.string().c_str(), "w");
    std::fclose(f);
  }
  HeadlessBackend b;
  // Starts as true so that the check passes only if the callback really ran and reported failure.
  bool reported = true;
  log::Capture cap;
  b.request_screenshot((blocker / "shot.png").string(), [&](const std::string&, bool ok) { reported = ok; });
  b.begin_frame(kBg);
  // No canvas is drawn at all: the request must still be settled, with its callback made, by the
  // time end_frame returns.
  b.end_frame();
  EXPECT_FALSE(reported);
  EXPECT_FALSE(b.last_screenshot_ok());
  EXPECT_EQ(cap.count("screenshot: cannot write"), 1);
}

TEST_F(Headless, TextCacheReusesTextures) {
  HeadlessBackend b;
  Canvas c;
  c.draw_text({100, 100}, "金币 x 25", 40, colors::white);
  c.draw_text({100, 200}, "金币 x 25", 40, colors::white);  // same texture twice in a frame
  for (int i = 0; i < 3; ++i) {
    // Each frame asks for a screenshot, because a skipped frame would not look up any text.
    b.request_screenshot((dir / ("t" + std::to_string(i) + ".png")).string());
    b.begin_frame(kBg);
    b.draw(c);
    b.end_frame();
  }
  auto st = b.text_cache_stats();
  // Two draws in each of three frames make six lookups: the first renders the texture and the
  // other five find it.
  EXPECT_EQ(st.renders, 1u);
  EXPECT_EQ(st.hits, 5u);
  EXPECT_EQ(st.entries, 1u);

  // A fade of the modulate is applied to the texture, not rendered anew...
  Canvas faded;
  faded.set_modulate(colors::white.with_alpha(0.5f));
  faded.draw_text({100, 100}, "金币 x 25", 40, colors::white);
  // ...but another colour, size or text is its own entry, and each line is one.
  faded.draw_text({100, 300}, "金币 x 25", 40, colors::yellow);
  faded.draw_text({100, 400}, "金币 x 25", 41, colors::white);
  faded.draw_text({100, 500}, "一\n二", 40, colors::white);
  b.request_screenshot((dir / "faded.png").string());
  b.begin_frame(kBg);
  b.draw(faded);
  b.end_frame();
  st = b.text_cache_stats();
  // One from before, one for yellow, one for size 41 and one for each of the two lines make 5. The
  // faded text adds none.
  EXPECT_EQ(st.renders, 5u);
  EXPECT_EQ(st.entries, 5u);

  // Unused for a while, they are dropped.
  for (uint64_t i = 0; i < TextCache::kEvictAfterFrames + 60; ++i) {
    b.begin_frame(kBg);
    b.end_frame();
  }
  EXPECT_EQ(b.text_cache_stats().entries, 0u);
}

TEST_F(Headless, TexturesLoadOnceAndMissingOnesAreHarmless) {
  // 32 x 16 texels, red on the left half, blue on the right. (Not smaller: SDL's
  // software renderer maps texels of tiny textures onto rotated quads imprecisely.)
  SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(img, nullptr);
  for (int y = 0; y < 16; ++y) {
    // Rows are reached through the pitch in bytes, as SDL may pad a row beyond its 32 pixels.
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(img->pixels) + y * img->pitch);
    for (int x = 0; x < 32; ++x)
      row[x] = x < 16 ? SDL_MapRGBA(img->format, 255, 0, 0, 255) : SDL_MapRGBA(img->format, 0, 0, 255, 255);
  }
  std::string png = (dir / "two.png").string();
  ASSERT_EQ(IMG_SavePNG(img, png.c_str()), 0);
  SDL_FreeSurface(img);

  HeadlessBackend::Options o;
  o.asset_root = dir.string();
  HeadlessBackend b(o);
  // Has to exist before the first lookup, or the warning to be counted would be missed.
  log::Capture cap;
  Texture missing = b.texture("no/such.png");
  EXPECT_FALSE(missing.valid());
  EXPECT_FALSE(b.texture("no/such.png").valid());
  EXPECT_EQ(cap.count("texture not found"), 1) << "one warning per path";

  Texture t = b.texture("two.png");  // relative to the asset root
  ASSERT_TRUE(t.valid());
  // Asking again must give an equal texture, not a second one loaded from the same file.
  EXPECT_EQ(t, b.texture("two.png"));
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, 16);

  Canvas c;
  c.draw_texture(missing, {0, 0, 100, 100});  // ignored
  c.draw_texture(t, {100, 100, 200, 100});
  // The rect is centred on the local origin, so the flip happens in place: it covers 300 to 400 on
  // screen, with the texture's blue right half now on the left.
  c.set_transform(Transform2D::make({700, 150}, 0.0, {-1, 1}));  // mirrored
  c.draw_texture(t, {-100, -50, 200, 100});
  // With y pointing down, a positive angle turns clockwise: the left end at (-100, 0) moves to (0,
  // -100), which is the top. On screen the picture covers y from 250 to 350 and changes colour at
  // 300.
  c.set_transform(Transform2D::make({300, 600}, kPi / 2, {1, 1}));  // turned a quarter clockwise
  c.draw_texture(t, {-100, -50, 200, 100});
  c.set_transform({});
  c.draw_texture(t, {100, 900, 200, 100}, colors::white.with_alpha(0.0f));
  // The target rect comes first, in design units, then the source rect in texels. Both opposite
  // corners are sampled below, so any red that slipped in from the left half would show.
  c.draw_texture_region(t, {700, 900, 100, 100}, {16, 0, 16, 16});  // the blue half only
  c.draw_texture(t, {700, 1200, 200, 100}, Color{1, 1, 1, 0.5f});   // half see-through
  SDL_Surface* s = shoot(b, c, "tex.png");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(pixel(s, 2, 2), kBg8));
  EXPECT_TRUE(near(pixel(s, 70, 75), kRed));
  EXPECT_TRUE(near(pixel(s, 130, 75), kBlue));
  EXPECT_TRUE(near(pixel(s, 320, 75), kBlue)) << "mirrored: blue on the left";
  EXPECT_TRUE(near(pixel(s, 380, 75), kRed));
  EXPECT_TRUE(near(pixel(s, 150, 280), kRed)) << "turned: the left end is on top";
  EXPECT_TRUE(near(pixel(s, 150, 320), kBlue));
  EXPECT_TRUE(near(pixel(s, 100, 475), kBg8)) << "fully transparent";
  EXPECT_TRUE(near(pixel(s, 355, 455), kBlue));
  EXPECT_TRUE(near(pixel(s, 395, 495), kBlue));
  // Half red and half background: (255 + 32) / 2 is about 0x90, 48 / 2 is 0x18 and 64 / 2 is 0x20.
  EXPECT_TRUE(near(pixel(s, 370, 625), SDL_Color{0x90, 0x18, 0x20, 255}));  // red over the background
  SDL_FreeSurface(s);
}

TEST_F(Headless, MissingFontIsReportedOnceAndDrawsNothing) {
  // Created before the backend, because the missing font is already reported while the backend is
  // being constructed.
  log::Capture cap;
  HeadlessBackend::Options o;
  o.font_path = (dir / "no-font.ttc").string();
  HeadlessBackend b(o);
  EXPECT_EQ(cap.count("font not found: " + o.font_path), 1);
  EXPECT_EQ(cap.count("fonts-wqy-microhei"), 1);
  // Without a font the size is an estimate, so the test asks only that it is not zero.
  Vec2 est = b.measure_text("当前金币不足", 60);
  EXPECT_GT(est.x, 0) << "layouts still get a size";
  Canvas c;
  c.draw_text({100, 1000}, "当前金币不足", 60, colors::white);
  SDL_Surface* s = shoot(b, c, "nofont.png");
  ASSERT_NE(s, nullptr);
  // The band from y = 480 to 560 spans the full width around the text's position at y = 500, and
  // not one pixel in it may differ from the background.
  EXPECT_EQ(count_unlike(s, {0, 480, 540, 80}, kBg8), 0);
  SDL_FreeSurface(s);
  // Measuring and drawing met the missing font again but must not add a second report.
  EXPECT_EQ(cap.count("font not found"), 1);
}

TEST_F(Headless, FontPathComesFromTheEnvironment) {
  const char* old = std::getenv(Fonts::kEnvVar);
  // Copied into a string because the pointer from getenv may no longer be valid after setenv
  // changes the variable.
  std::string saved = old ? old : "";
  std::string bad = (dir / "env-font.ttf").string();
  setenv(Fonts::kEnvVar, bad.c_str(), 1);
  EXPECT_EQ(Fonts::path_from_environment(), bad);
  {
    log::Capture cap;
    Fonts f(Fonts::path_from_environment());
    EXPECT_FALSE(f.available());
    // Asked twice on purpose: the failed load is remembered, so the count below stays at one, even
    // after render_line has returned null.
    EXPECT_FALSE(f.available());
    EXPECT_EQ(f.render_line("字", 20, SDL_Color{255, 255, 255, 255}), nullptr);
    EXPECT_EQ(cap.count("font not found: " + bad), 1);
  }
  setenv(Fonts::kEnvVar, "", 1);
  EXPECT_EQ(Fonts::path_from_environment(), Fonts::kDefaultPath);
  // Puts the variable back for the tests that run later in this process. The checks above are all
  // EXPECT and not ASSERT, so a failing one does not skip this step.
  if (old) {
    setenv(Fonts::kEnvVar, saved.c_str(), 1);
  } else {
    unsetenv(Fonts::kEnvVar);
  }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(Headless, ThickPolylinesArcsAndClips) {
  HeadlessBackend b;
  Canvas c;
  // A thick zigzag: the corners are filled (mitred), not notched.
  const Vec2 zig[] = {{100, 200}, {300, 400}, {500, 200}};
  // On screen the lower corner is at (150, 200) with a half width of 10. The mitre reaches 10 *
  // sqrt(2) = 14.1 px below it, so y = 211 is red only if the corner is filled, and y = 225 is
  // clear of it.
  c.draw_polyline(zig, colors::red, 40);
  // A closed square outline made of one polyline.
  const Vec2 sq[] = {{600, 100}, {900, 100}, {900, 400}, {600, 400}};
  c.draw_polyline(sq, colors::green, 20, true);
  // A quarter arc, from 3 o'clock clockwise to 6 o'clock.
  c.draw_arc({300, 900}, 200, 0, kPi / 2, colors::blue, 20);
  c.draw_circle_outline({800, 900}, 150, colors::yellow, 10);
  // Clipped: only the part inside the clip shows; nested clips intersect.
  c.push_clip({100, 1300, 200, 200});
  c.draw_rect({0, 1200, 1080, 600}, colors::red);
  // The outer clip is 50 to 150 by 650 to 750 on screen. This one would be 100 to 300 by 700 to
  // 900, but only the common part, 100 to 150 by 700 to 750, may turn blue. So (125, 725) is blue,
  // (75, 675) stays red, and (200, 725) keeps the background.
  c.push_clip({200, 1400, 400, 400});
  c.draw_rect({0, 1200, 1080, 600}, colors::blue);
  c.pop_clip();
  c.pop_clip();
  c.push_clip({700, 1300, 100, 100});  // left open: must not clip the next canvas
  SDL_Surface* s = shoot(b, c, "lines.png");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(pixel(s, 150, 200), kRed)) << "the corner of the zigzag";
  EXPECT_TRUE(near(pixel(s, 150, 211), kRed)) << "the outer corner is mitred, not notched";
  EXPECT_TRUE(near(pixel(s, 150, 225), kBg8));
  EXPECT_TRUE(near(pixel(s, 50, 100), kRed));
  EXPECT_TRUE(near(pixel(s, 300, 50), kGreen));
  EXPECT_TRUE(near(pixel(s, 450, 200), kGreen));
  EXPECT_TRUE(near(pixel(s, 452, 198), kGreen)) << "closed: the last corner is joined too";
  EXPECT_TRUE(near(pixel(s, 375, 125), kBg8));
  EXPECT_TRUE(near(pixel(s, 250, 450), kBlue)) << "arc at 3 o'clock";
  // The point (71, 71) from the centre is 100.4 px away, on the arc of radius 100 and within its
  // half width of 5. It is the middle of the quarter, so an arc turned the other way would miss
  // it.
  EXPECT_TRUE(near(pixel(s, 150 + 71, 450 + 71), kBlue)) << "arc at half past four";
  EXPECT_TRUE(near(pixel(s, 50, 450), kBg8)) << "no arc at 9 o'clock";
  EXPECT_TRUE(near(pixel(s, 150, 350), kBg8)) << "no arc at 12 o'clock";
  EXPECT_TRUE(near(pixel(s, 475, 450), kYellow));
  EXPECT_TRUE(near(pixel(s, 400, 450), kBg8));
  EXPECT_TRUE(near(pixel(s, 75, 675), kRed));    // first clip only
  EXPECT_TRUE(near(pixel(s, 125, 725), kBlue));  // both clips
  EXPECT_TRUE(near(pixel(s, 40, 675), kBg8));
  EXPECT_TRUE(near(pixel(s, 200, 725), kBg8)) << "the inner clip stays inside the outer one";
  SDL_FreeSurface(s);

  Canvas next;
  // Lies far from the clip that was left open at y = 1300, so nothing would show here if that clip
  // carried over to the next canvas.
  next.draw_rect({0, 0, 1080, 100}, colors::red);
  s = shoot(b, next, "after.png");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(near(pixel(s, 20, 20), kRed));
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace eng
