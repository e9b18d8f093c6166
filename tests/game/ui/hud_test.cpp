// The HUD overlays: the stage timer shows the seconds left rounded up and keeps its text
// when its timer is gone; the boss banner shows the name it was last given; the cream
// overlay registers itself and splats once a frame for the time it was given, each splat
// gone 2.5 s later; the on-screen action button presses its action like a key, so holding it
// opens a loot box as holding the key does, and hides on desktops when it is for touch
// screens only.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "engine/input/input.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/ui/ui_layer.h"
#include "game/combat/collision_layers.h"
#include "game/core/effect_service.h"
#include "game/core/interactive_service.h"
#include "game/core/shaky_camera_2d.h"
#include "game/ui/battle_hud.h"
#include "game/ui/control_fake_button.h"
#include "game/ui/cream_overlay.h"
#include "game/ui/level_time_label.h"
#include "game/ui/screen_effects.h"
#include "game/ui/speed_effect.h"
#include "game/view/box.h"
#include "support/game_fixture.h"

namespace {

using namespace kel;

// Gives each test a started game tree with an empty UI layer to hang overlays on. The layer
// belongs to the tree; `hud` is a plain pointer to it, set in SetUp() after start(). The tests
// move time with frame(), each frame being 1/60 s, so durations are written as frame counts: 120
// frames are two seconds.
class HudTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    hud = tree->root()->make_child<eng::UiLayer>("HUD");
  }
  eng::UiLayer* hud = nullptr;
};

// Rounding up means that 0 shows only when the time is really over: 0.01 s still reads 1. Whole
// seconds are not raised, 12.0 stays 12, and a negative rest is held at 0.
TEST(StageTimer, ShowsTheSecondsLeftRoundedUp) {
  const struct {
    double left;
    long long shown;
  } cases[] = {{12.2, 13}, {12.0, 12}, {0.01, 1}, {0.0, 0}, {59.999, 60}, {95.0, 95}, {-1.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(LevelTimeLabel::seconds_shown(c.left), c.shown) << c.left;
}

TEST_F(HudTest, TheStageTimerFollowsItsTimerAndKeepsItsTextWhenTheTimerIsGone) {
  auto* label = hud->make_child<LevelTimeLabel>();
  frame();
  EXPECT_EQ(label->text(), "") << "without a timer nothing changes";
  auto* timer = tree->root()->make_child<eng::Timer>("Timeup");
  timer->set_one_shot(true);
  label->set_timer(timer);
  timer->start(12.2);
  frame();
  // One frame after the start 12.2 - 1 / 60 = 12.18 s are left, which rounds up to 13.
  EXPECT_EQ(label->text(), "13");
  frame(13);  // 12.2 - 14 / 60 = 11.97 s left
  EXPECT_EQ(label->text(), "12");
  timer->queue_free();
  // Two more seconds pass. A timer still running would have brought the text down to 10, so an
  // unchanged 12 shows that the label let go of the freed timer.
  frame(120);
  EXPECT_EQ(label->text(), "12") << "the spawner freed: the last text stays";
}

TEST_F(HudTest, TheBossBannerShowsTheNameItWasLastGiven) {
  auto banner = std::make_unique<SpeedEffect>();
  // Set while the banner is not yet in the tree; the name has to be kept until the banner is ready
  // to show it.
  banner->set_boss_name("面包大王");
  SpeedEffect* b = hud->add_child(std::move(banner));
  EXPECT_EQ(b->shown_name(), "面包大王") << "written before it was ready, shown when it is";
  b->set_banner_shown(false);
  // Changed while hidden: the new name must replace the old one even though nothing is on screen,
  // or the next boss would enter under the previous name.
  b->set_boss_name("奶油王");
  b->set_banner_shown(true);
  EXPECT_TRUE(b->visible());
  EXPECT_EQ(b->shown_name(), "奶油王");
}

TEST_F(HudTest, TheCreamOverlaySplatsOnceAFrameForItsTimeAndEachSplatIsGoneLater) {
  auto* cream = hud->make_child<CreamOverlay>();
  EXPECT_EQ(services->effect().get_cream_effect(), cream) << "it registered itself when ready";
  cream->set_cream_time(2.0);
  frame(120);
  EXPECT_EQ(cream->splats(), 120) << "a two-second cream buff at 60 frames a second";
  // Each splat lives 2.5 s, or 150 frames, so after 130 frames even the first is still there and
  // the count stays at exactly 120.
  frame(10);
  EXPECT_EQ(cream->splats(), 120) << "no more once the time ran out";
  // Makes 160 frames since the last splat appeared, past its 150, so all of them are gone.
  frame(150);  // 2.5 s after the last one
  EXPECT_EQ(cream->splats(), 0);
  // Adds a single splat directly, without any cream time running.
  cream->add_cream();
  EXPECT_EQ(cream->splats(), 1);
}

TEST_F(HudTest, TheActionButtonShowsByItsModeAndPressesItsActionLikeAKey) {
  eng::Input input;
  input.map().add_action("focus");
  auto touch_only = std::make_unique<ControlFakeButton>();
  // Set before add_child(), so the button already has its mode when it enters the tree.
  touch_only->visibility_mode = ControlFakeButton::VisibilityMode::TOUCHSCREEN_ONLY;
  EXPECT_FALSE(hud->add_child(std::move(touch_only))->visible()) << "hidden on a desktop";
  auto* b = hud->make_child<ControlFakeButton>();
  EXPECT_TRUE(b->visible());
  b->set_input(&input);
  b->set_position({800, 1600});
  // The touch lands 50 pixels right of and below the button's position, inside its area. Index 0
  // names the finger; the release further down uses the same one.
  tree->input(eng::InputEvent::make_touch(0, true, {850, 1650}));
  EXPECT_TRUE(input.is_action_pressed("focus"));
  EXPECT_LT(b->modulate().r, 1.0f) << "tinted while held";
  // The button does two things: it marks the action as pressed and queues an event for the tree.
  // Taking the events empties the queue, so the second take below holds the release alone.
  std::vector<eng::InputEvent> sent = input.take_injected_events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].is_action() && sent[0].pressed && sent[0].action == "focus");
  tree->input(eng::InputEvent::make_touch(0, false, {850, 1650}));
  EXPECT_FALSE(input.is_action_pressed("focus"));
  EXPECT_EQ(b->modulate(), eng::colors::white);
  sent = input.take_injected_events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].pressed);
}

TEST_F(HudTest, HoldingTheActionButtonOpensABoxAsHoldingTheKeyDoes) {
  eng::Input input;
  input.map().add_action("focus");
  input.map().action_add_event("focus", eng::InputBinding::key(SDLK_e));
  // The interactive service has to use the same map as the input, so that the key and the button
  // both lead to "focus".
  services->interactive_if_any()->set_input_map(&input.map());
  auto* b = hud->make_child<ControlFakeButton>();
  b->set_input(&input);
  b->set_position({800, 1600});
  auto* hero = tree->root()->make_child<eng::CharacterBody2D>("Hero");
  // Layer and shape let the box notice the hero. Neither hero nor box is given a position, so they
  // overlap without being moved together.
  hero->set_collision_layer(CollisionLayer::PLAYER_BODY);
  hero->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{20});
  // As the runtime does: what the input was given reaches the tree, then the frame runs.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // Queued events go in before the frame, so a press counts from the frame that follows it.
      // Without this step neither the key nor the button's action would reach the tree.
      for (const eng::InputEvent& e : input.take_injected_events()) tree->input(e);
      frame();
    }
  };
  for (bool by_button : {false, true}) {
    auto* box = tree->root()->make_child<Box>();
    // Two frames before the press, so that physics can report the hero's overlap with the box
    // first.
    run(2);
    if (by_button) {
      tree->input(eng::InputEvent::make_touch(0, true, {850, 1650}));
    } else {
      input.parse_input_event(eng::InputEvent::make_key(SDLK_e, true));
    }
    // 89 frames are 1.48 s, just short of the 1.5 s hold; the one after it makes 90 and completes
    // it. The button has to match the key to the frame.
    run(89);
    EXPECT_FALSE(box->opened) << (by_button ? "button" : "key") << ": not before 1.5 s";
    run(1);
    EXPECT_TRUE(box->opened) << (by_button ? "button" : "key");
    if (by_button) {
      tree->input(eng::InputEvent::make_touch(0, false, {850, 1650}));
    } else {
      input.parse_input_event(eng::InputEvent::make_key(SDLK_e, false));
    }
    // Four seconds, enough for the first box to leave before the next round adds its own at the
    // same place.
    run(240);  // it plays out and frees itself
  }
}

TEST_F(HudTest, TheBattleHudCarriesTheScreenEffectsOfItsScene) {
  // The smallest scene that offers the effect parts: a node that is also a HudEffects and names
  // its HUD and camera once both exist.
  struct Scene : eng::Node2D, HudEffects {
    BattleHud* hud;
    ShakyCamera2D* cam;
    Scene() : eng::Node2D("Scene") {
      cam = make_child<ShakyCamera2D>("Camera");
      hud = make_child<BattleHud>();
      set_effect_parts(hud, cam);
    }
  };
  auto* scene = tree->root()->make_child<Scene>();
  EffectService& fx = services->effect();
  // Points the service at this scene. It has to come before the effect calls, which reach the HUD
  // and the camera through it.
  fx.setup(scene);
  fx.time_poison_effect(1.0);
  // Half of the one-second effect, when the tint should be at full strength; the 60 frames further
  // down bring it to 1.5 s, past its end.
  frame(30);
  EXPECT_NEAR(scene->hud->screen_effects()->poison_tint()->color.a, ScreenEffects::kPoisonAlpha, 1e-3);
  frame(60);
  EXPECT_NEAR(scene->hud->screen_effects()->poison_tint()->color.a, 0.0, 1e-3) << "cleared after its second";
  fx.blind_effect(true);
  EXPECT_TRUE(scene->hud->screen_effects()->blind_effect()->visible());
  fx.show_boss_entry("面包大王");
  EXPECT_TRUE(scene->hud->boss_entry()->visible());
  EXPECT_EQ(scene->hud->boss_entry()->shown_name(), "面包大王");
  auto bar = fx.show_boss_hp("面包大王", 100);
  ASSERT_TRUE(bar.has_value());
  // The returned handle must refer to the HUD's own bar, so that a change of the boss's health
  // shows on screen.
  EXPECT_EQ(bar->progress_bar, scene->hud->boss_hp_progress_bar());
  fx.camera_shake(100, 0.6);
  frame();
  EXPECT_TRUE(scene->cam->shaking());
  EXPECT_EQ(fx.get_cream_effect(), scene->hud->cream());
}

}  // namespace
