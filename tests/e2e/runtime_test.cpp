/*
 * Runs the game's own loop, from init() through single frames to the exit code, and checks what
 * comes out: screenshot pixels, the current scene, the input state and the log. The fixture points
 * the user and override folders at a temporary directory before a test body starts, so a Runtime
 * built there finds them set. The tests that run frames also fix the frame step, which turns
 * elapsed time into a plain count of frames.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "game/app/runtime.h"
#include "game/core/gd.h"
#include "game/core/privacy_consent.h"
#include "game/ui/tips.h"
#include "support/game_fixture.h"

namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
    ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
  }
  test_support::TempDir dir;
};

// Share of pixels in a rectangle that differ clearly from the colour at its corner.
double inked_share(SDL_Surface* s, SDL_Rect r) {
  // RGBA32 means bytes in the order R, G, B, A on either endianness, so p[0] to p[2] are the
  // colour channels whatever format the image was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto px = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto bg = px(r.x, r.y);
  int inked = 0, total = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      auto c = px(x, y);
      // The three channel differences are summed: 40 on each makes 120 and does not count, while
      // 41, 40 and 40 does. The corner pixel must be plain background, or the wrong pixels are
      // counted.
      if (std::abs(c[0] - bg[0]) + std::abs(c[1] - bg[1]) + std::abs(c[2] - bg[2]) > 120) ++inked;
      ++total;
    }
  }
  SDL_FreeSurface(rgba);
  return total ? static_cast<double>(inked) / total : 0.0;
}

TEST_F(RuntimeTest, HeadlessFirstScreenWithAChineseToastInAScreenshot) {
  // Agreed before: the consent panel does not cover the menu.
  const std::string consent = kel::PrivacyConsent::path();
  std::filesystem::create_directories(std::filesystem::path(consent).parent_path());
  std::ofstream(consent) << "[Privacy]\nis_agree=true\n";
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  opt.has_seed = true;
  opt.seed = 3;
  kel::Runtime rt(opt);
  ASSERT_TRUE(rt.init());
  std::string shot = dir.file("shot.png");
  // The toast has 30 frames, half a second, before the shot is asked for; 90 frames at 1/60 s give
  // the 1.5 s checked below.
  for (int f = 1; f <= 90; ++f) {
    if (f == 30) kel::gd().show_tips("当前金币不足");
    if (f == 60) rt.request_screenshot(shot);
    ASSERT_TRUE(rt.frame());
  }
  ASSERT_TRUE(rt.last_screenshot_ok());
  ASSERT_NE(rt.tree().current_scene(), nullptr);
  EXPECT_EQ(rt.tree().current_scene()->name(), "MainMenu");
  EXPECT_NEAR(rt.simulated_seconds(), 1.5, 1e-6);

  SDL_Surface* img = IMG_Load(shot.c_str());
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w, 540);
  EXPECT_EQ(img->h, 960);
  // The toast's text sits in its panel near the top; the title above the menu's entries.
  double toast_ink = inked_share(img, {150, 118, 240, 30});
  double empty_ink = inked_share(img, {20, 600, 80, 100});  // left of the entries
  double title_ink = inked_share(img, {130, 190, 280, 60});
  SDL_FreeSurface(img);
  EXPECT_GT(toast_ink, 0.05);
  EXPECT_GT(title_ink, 0.05);
  EXPECT_LT(empty_ink, 0.001);
}

TEST_F(RuntimeTest, WindowClosesCleanlyWithExitCodeZero) {
  // The dummy video driver gives a real (invisible) window path.
  kel::RuntimeOptions opt;
  opt.fixed_delta = 1.0 / 60;
  kel::Runtime rt(opt);
  ASSERT_TRUE(rt.init());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rt.frame());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The event is queued before run() is entered, and run() must end on it rather than loop on.
  SDL_PushEvent(&quit);
  EXPECT_EQ(rt.run(), 0);
}

TEST_F(RuntimeTest, InjectedActionsReachTheInputState) {
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.fixed_delta = 1.0 / 60;
  kel::Runtime rt(opt);
  ASSERT_TRUE(rt.init());
  rt.inject_action("move_left", true, 0.5);
  rt.frame();
  EXPECT_TRUE(rt.input().is_action_pressed("move_left"));
  EXPECT_NEAR(rt.input().get_action_strength("move_left"), 0.5, 1e-9);
  rt.inject_action("move_left", false);
  rt.frame();
  EXPECT_FALSE(rt.input().is_action_pressed("move_left"));
}

}  // namespace

namespace {

TEST_F(RuntimeTest, ABrokenTableStopsTheStartWithAClearMessage) {
  // A copy of the data with one dangling buff id in an equipment row.
  namespace fs = std::filesystem;
  std::string data = dir.file("data");
  fs::copy(std::string(KELVARON_SOURCE_ROOT) + "/data", data, fs::copy_options::recursive);
  {
    std::ifstream in(data + "/tables/equip.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find("\"b-e-300051\"");
    ASSERT_NE(at, std::string::npos);
    // Twelve characters are the ten of the id and its two quotes, so only the id changes and the
    // JSON still parses.
    text.replace(at, 12, "\"b-e-999999\"");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // init() reads it.
    std::ofstream(data + "/tables/equip.json") << text;
  }
  ::setenv("KELVARON_DATA_DIR", data.c_str(), 1);
  eng::log::Capture log;
  kel::RuntimeOptions opt;
  opt.headless = true;
  bool ok = false;
  {
    // The inner scope destroys the Runtime while the copied data folder is still in force. The
    // variable holds for the whole process, so it is put back before the checks.
    kel::Runtime rt(opt);
    ok = rt.init();
  }
  ::setenv("KELVARON_DATA_DIR", (std::string(KELVARON_SOURCE_ROOT) + "/data").c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_GE(log.count("b-e-999999"), 1);
  EXPECT_GE(log.count("not starting"), 1);
}

}  // namespace
