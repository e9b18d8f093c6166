// The widget gallery in the real game loop, headless: opened by the debug start option, the
// focus starts on its first button and moves through the grid on the navigation actions
// (passing over the disabled button), Enter presses the focused button, the interaction
// prompt it shows fills and fires on the held action, and a screenshot shows the stand-ins
// of bad input in magenta.
#include "game/battle/playgrounds/gallery.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/ui_layer.h"
#include "game/app/runtime.h"
#include "game/core/gd.h"
#include "game/ui/tips.h"
#include "playground_run.h"
#include "support/temp_dir.h"

namespace {

using namespace kel;

class GalleryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = e2e::start_playground(dir, Gallery::kPath, 4);
    ASSERT_NE(rt, nullptr);
    gallery = dynamic_cast<Gallery*>(rt->tree().current_scene());
    ASSERT_NE(gallery, nullptr) << "the debug start option opens the gallery";
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rt->frame());
  }
  void tap(const char* action) {
    rt->inject_action(action, true);
    frames(1);
    rt->inject_action(action, false);
    frames(1);
  }
  std::string focused() {
    eng::Control* c = gallery->panel_layer()->focus_owner();
    return c ? c->name() : "";
  }
  test_support::TempDir dir;
  std::unique_ptr<Runtime> rt;
  Gallery* gallery = nullptr;
};

TEST_F(GalleryRun, TheFocusMovesThroughTheButtonsAndPassesTheDisabledOne) {
  frames(2);
  EXPECT_EQ(focused(), "Tips");
  const struct {
    const char* action;
    const char* to;
  } steps[] = {
      {"ui_right", "Loading"}, {"ui_right", "Shake"}, {"ui_down", "Boss"},
      {"ui_down", "Burst"},    {"ui_left", "Gold"},   {"ui_down", "Picture"},  // the picture button is reachable
      // The disabled button is passed over, whichever way it lies.
      {"ui_left", "Say"},      {"ui_down", "Picture"}, {"ui_up", "Gold"},
      {"ui_left", "Say"},      {"ui_up", "Blind"},     {"ui_up", "Tips"},
  };
  for (const auto& s : steps) {
    tap(s.action);
    EXPECT_EQ(focused(), s.to) << "after " << s.action;
  }
  // Enter presses the focused button: a toast.
  auto* toasts = dynamic_cast<TipsContainer*>(rt->services().gd().tips.get());
  ASSERT_NE(toasts, nullptr);
  const int before = toasts->count();
  tap("ui_accept");
  EXPECT_EQ(toasts->count(), before + 1);
}

TEST_F(GalleryRun, TheShownPromptFillsAndFiresOnTheHeldAction) {
  frames(2);
  rt->inject_action("focus", true);
  frames(92);
  rt->inject_action("focus", false);
  frames(2);
  EXPECT_EQ(gallery->prompts_fired(), 1);
}

TEST_F(GalleryRun, AScreenshotShowsTheWidgetsAndTheMagentaStandIns) {
  frames(60);
  const std::string shot = dir.file("gallery.png");
  rt->request_screenshot(shot);
  frames(1);
  ASSERT_TRUE(rt->last_screenshot_ok());
  SDL_Surface* img = IMG_Load(shot.c_str());
  ASSERT_NE(img, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  int magenta = 0;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++magenta;
    }
  }
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(img);
  EXPECT_GT(magenta, 200) << "the missing picture, the missing theme entries";
}

}  // namespace
