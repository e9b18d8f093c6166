// The screen effects and the battle camera: shakes end with the picture back at its rest
// offset and the camera's own settings back (also after overlapping single shakes), a single
// shake on top of a running one starts at its own strength, overlapping poison tints clear
// the screen only when the last one ends, and without a live scene nothing happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/camera/camera_host.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "game/core/effect_service.h"
#include "game/core/shaky_camera_2d.h"

namespace {

using namespace kel;

// A fixed step turns rates per second into whole frames: a decay of 6 per second is 0.1 per frame.
constexpr double kFrame = 1.0 / 60;
// The rest offset is not zero, so a shake that ends by resetting the picture to the origin fails
// the tests.
const eng::Vec2 kRest{7, -3};

// The loop is built on the tree, so the tree has to stay declared before it: members are
// constructed in this order and destroyed in reverse.
struct World {
  eng::SceneTree tree;
  eng::MainLoop loop{tree};
  int frame_no = 0;
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The number goes up before the iteration runs. Something fired inside the first iteration
      // sees 1, while a call made between frames sees the number of frames already finished.
      ++frame_no;
      loop.iteration(kFrame);
    }
  }
};

struct Banner : eng::Control, BossEntry {
  Banner() : eng::Control("Banner") { hide(); }
  void set_boss_name(const std::string& n) override { name = n; }
  void set_banner_shown(bool shown) override { set_visible(shown); }
  std::string name;
};

// A battle scene as the service sees it: an effect player, a blind layer, a camera and the
// boss panel and banner.
struct Scene : eng::Node2D, EffectScene {
  eng::AnimationPlayer* player;
  eng::ColorRect* blind;
  ShakyCamera2D* cam;
  eng::Panel* info;
  eng::Label* name;
  eng::ProgressBar* bar;
  Banner* banner;
  Scene() : eng::Node2D("Scene") {
    cam = make_child<ShakyCamera2D>("Camera");
    player = make_child<eng::AnimationPlayer>("EffectAnimationPlayer");
    // The service plays these animations by name, so they have to exist on the player before an
    // effect is asked for.
    for (const char* a : {"poison_start", "poison_stop", "hurt"}) player->create_animation(a, 0.3);
    blind = make_child<eng::ColorRect>("BlindEffect");
    blind->hide();
    info = make_child<eng::Panel>("BossInfo");
    name = info->make_child<eng::Label>("BossName");
    bar = info->make_child<eng::ProgressBar>("BossHpProgressBar");
    banner = make_child<Banner>();
  }
  // These getters lend out children that the scene node owns. The pointers are good only as long
  // as the scene is alive.
  eng::AnimationPlayer* effect_animation_player() const override { return player; }
  eng::Node* blind_effect_layer() const override { return blind; }
  ShakyCamera2D* camera() const override { return cam; }
  eng::CanvasItem* boss_info() const override { return info; }
  eng::Label* boss_name() const override { return name; }
  eng::ProgressBar* boss_hp_progress_bar() const override { return bar; }
  BossEntry* boss_entry() const override { return banner; }
};

struct ShakeCase {
  const char* name;
  // Run before the first frame, and (when set) after `again_at` frames.
  std::function<void(ShakyCamera2D&)> start;
  // Counts finished frames: with 2, the second shake starts before the third iteration. It has no
  // effect when again is empty.
  int again_at;
  std::function<void(ShakyCamera2D&)> again;
  int rest_from;  // the first frame that is back at rest
};

std::ostream& operator<<(std::ostream& os, const ShakeCase& c) { return os << c.name; }

class ShakeReturnsToRest : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(ShakeReturnsToRest, TheOffsetEndsAtTheRestOffsetAndTheSettingsComeBack) {
  const ShakeCase& k = GetParam();
  World w;
  auto* cam = w.tree.root()->make_child<ShakyCamera2D>("Camera");
  // The rest offset is set before the shake starts, because every frame is compared with it.
  cam->view_offset = kRest;
  k.start(*cam);
  double largest = 0.0;
  // Twenty frames more than the shake needs are run, so a picture that moves again after coming to
  // rest is caught too.
  for (int f = 1; f <= k.rest_from + 20; ++f) {
    if (k.again && f == k.again_at + 1) k.again(*cam);
    w.frames();
    const eng::Vec2 off = cam->offset();
    EXPECT_EQ(cam->host()->view_offset(), off) << "the host adds what the camera worked out";
    if (f < k.rest_from) {
      EXPECT_NE(off, kRest) << "frame " << f << " shakes";
      // The noise can be small in any one frame, so the strength is judged by the largest distance
      // over the whole shake.
      largest = std::max(largest, (off - kRest).length());
    } else {
      ASSERT_EQ(off, kRest) << "frame " << f << ": a finished shake leaves the picture at rest";
    }
  }
  EXPECT_GT(largest, 0.5) << "it did shake";
  // The single shakes bring an offset of their own, 100 or 50. After the last one the camera must
  // be back at its 20, or later shakes would have the wrong size.
  EXPECT_EQ(cam->max_shake_offset, 20.0) << "the camera's own offset is back";
  EXPECT_EQ(cam->shake_decay, 5.0) << "the camera's own decay is back";
  EXPECT_FALSE(cam->unique_shake_started());
}

INSTANTIATE_TEST_SUITE_P(
    Camera, ShakeReturnsToRest,
    ::testing::Values(
        // 0.6 at 6 per second: six frames.
        ShakeCase{"single shake", [](ShakyCamera2D& c) { c.single_shake(100, 0.6); }, 0, {}, 7},
        // The camera's own decay of 5 per second: twelve frames from full strength.
        ShakeCase{"own shake", [](ShakyCamera2D& c) { c.shake(1.0); }, 0, {}, 13},
        ShakeCase{"own shake, exponential",
                  [](ShakyCamera2D& c) {
                    // The exponential curve changes how the strength falls but not how long the
                    // shake lasts: it rests from frame 13, like the linear one.
                    c.use_exponential_decay = true;
                    c.shake(1.0);
                  },
                  0, {}, 13},
        // 0.4 left after two frames, plus 0.5 at the second shake's decay of 6: nine more.
        ShakeCase{"two overlapping single shakes", [](ShakyCamera2D& c) { c.single_shake(100, 0.6); }, 2,
                  [](ShakyCamera2D& c) { c.single_shake(50, 0.5); }, 12}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "single shake" becomes
      // "single_shake". The cast matters because std::isalnum is undefined for negative char
      // values.
      std::string n = info.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(Camera, ASingleShakeOverARunningOneStartsAtItsOwnStrengthThenFollowsTheSharedOne) {
  World w;
  auto* cam = w.tree.root()->make_child<ShakyCamera2D>("Camera");
  // The shared strength becomes 0.5 + 0.6 = 1.1, clamped to 1.0, while the single shake remembers
  // its own 0.6 for its first frame.
  cam->shake(0.5);
  cam->single_shake(100, 0.6);
  EXPECT_DOUBLE_EQ(cam->current_shake_percentage, 1.0) << "the shared strength is raised, clamped";
  EXPECT_DOUBLE_EQ(cam->unique_shake().percentage, 0.6);
  w.frames();
  // The noise position is read after the frame, when current_noise_value is the one that the
  // offset was worked out from. The two axes read the noise along different directions, (t, 0) and
  // (0, t), so they do not move in step.
  const double t = cam->current_noise_value * cam->frequency_multiplier;
  const eng::Vec2 want = eng::Vec2{cam->shake_noise.get(t, 0), cam->shake_noise.get(0, t)} * (100 * 0.6);
  EXPECT_NEAR(cam->offset().x, want.x, 1e-9) << "the first frame shakes at 0.6 of the shake's 100 px";
  EXPECT_NEAR(cam->offset().y, want.y, 1e-9);
  // One frame at a decay of 6 per second takes 0.1 off the shared strength, so 0.9 is left, and
  // the single shake now carries that value instead of 0.6.
  EXPECT_NEAR(cam->unique_shake().percentage, 1.0 - 6 * kFrame, 1e-9) << "then the decayed shared strength";
}

TEST(Camera, PausingStopsTheFollowingButNotTheShakeAndZoomScalesTheView) {
  World w;
  auto* cam = w.tree.root()->make_child<ShakyCamera2D>("Camera");
  cam->set_paused(true);
  EXPECT_TRUE(cam->host()->is_follow_paused());
  // The shake is started while following is paused, so an offset other than zero shows that the
  // pause does not hold it back.
  cam->single_shake(100, 0.6);
  w.frames();
  EXPECT_NE(cam->host()->view_offset(), eng::Vec2{});
  cam->set_paused(false);
  EXPECT_FALSE(cam->host()->is_follow_paused());
  cam->set_zoom({2, 2});
  w.frames();
  EXPECT_EQ(cam->host()->view_zoom(), (eng::Vec2{2, 2}));
}

// The calls have to be listed in frame order, because the length of the run is taken from the last
// one. What is seen is compared as pairs of frame number and animation name.
struct PoisonCase {
  const char* name;
  std::vector<std::pair<int, double>> calls;  // (frame, seconds)
  std::vector<std::pair<int, std::string>> seen;
};

std::ostream& operator<<(std::ostream& os, const PoisonCase& c) { return os << c.name; }

class PoisonTints : public ::testing::TestWithParam<PoisonCase> {};

TEST_P(PoisonTints, TheScreenClearsWhenTheLastTintEnds) {
  const PoisonCase& k = GetParam();
  World w;
  auto* scene = w.tree.root()->make_child<Scene>();
  EffectService fx;
  fx.setup(scene);
  std::vector<std::pair<int, std::string>> seen;
  scene->player->animation_started.connect(
      [&](std::string name) { seen.emplace_back(w.frame_no, name); });
  // The run goes on for six seconds after the last call, longer than the longest tint of five, so
  // each end falls inside it.
  const int last = k.calls.back().first + 60 * 6;
  // Calls for frame f are made before its iteration, so a tint asked for at 0 is recorded with
  // frame 0 and its end, after 5 * 60 iterations, with frame 300.
  for (int f = 0; f <= last; ++f) {
    for (const auto& [at, secs] : k.calls) {
      if (at == f) fx.time_poison_effect(secs);
    }
    w.frames();
  }
  // A tint asked for before frame f + 1 starts at once and stops n * 60 frames later.
  EXPECT_EQ(seen, k.seen);
  // The count has to come back to zero, since a leftover would keep the next tint from being
  // treated as the first.
  EXPECT_EQ(fx.poison_count(), 0);
}

// In the overlapping case the second call finds the screen already tinted and plays no new start.
// The first tint ends silently at frame 300, and the stop comes at 120 + 300 = 420.
INSTANTIATE_TEST_SUITE_P(Effects, PoisonTints,
                         ::testing::Values(PoisonCase{"one tint", {{0, 5}}, {{0, "poison_start"}, {300, "poison_stop"}}},
                                           // The first one's end does not cut the second.
                                           PoisonCase{"two overlapping tints 2 s apart",
                                                      {{0, 5}, {120, 5}},
                                                      {{0, "poison_start"}, {420, "poison_stop"}}},
                                           PoisonCase{"a tint after the first ended",
                                                      {{0, 1}, {120, 1}},
                                                      {{0, "poison_start"},
                                                       {60, "poison_stop"},
                                                       {120, "poison_start"},
                                                       {180, "poison_stop"}}}),
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(Effects, AShakeSeriesShakesWithoutAGapThenRests) {
  World w;
  auto* scene = w.tree.root()->make_child<Scene>();
  scene->cam->view_offset = kRest;
  EffectService fx;
  fx.setup(scene);
  // Four shakes of 0.1 s each make 0.4 s, which is 24 frames. The check below allows two frames
  // either way for the handover between shakes.
  fx.camera_shakes(60, 1, 10, 4, 0.1);
  int shaking = 0;
  // Stays -1 until the first frame at rest. Any shaking frame after that is a gap in the series
  // and fails the check in the loop.
  int rest_at = -1;
  for (int f = 1; f <= 60; ++f) {
    w.frames();
    if (scene->cam->offset() != kRest) {
      EXPECT_EQ(rest_at, -1) << "no gap between the four shakes (frame " << f << ")";
      ++shaking;
    } else if (rest_at < 0) {
      rest_at = f;
    }
  }
  EXPECT_NEAR(shaking, 24, 2) << "about 0.4 s";
  EXPECT_EQ(scene->cam->offset(), kRest);
  EXPECT_EQ(scene->cam->max_shake_offset, 20.0);
}

TEST(Effects, BlindnessBannerAndBossBarReachTheScene) {
  World w;
  auto* scene = w.tree.root()->make_child<Scene>();
  EffectService fx;
  fx.setup(scene);
  fx.blind_effect(true);
  EXPECT_TRUE(fx.blind_state);
  EXPECT_TRUE(scene->blind->visible());
  fx.blind_effect(false);
  EXPECT_FALSE(scene->blind->visible());
  fx.show_boss_entry("面包大王");
  EXPECT_TRUE(scene->banner->visible());
  EXPECT_EQ(scene->banner->name, "面包大王");
  // Passing false hides the banner again; the flag decides this, not the name.
  fx.show_boss_entry("奶油王", false);
  EXPECT_FALSE(scene->banner->visible());
  fx.hurt_effect();
  EXPECT_EQ(scene->player->current_animation(), "hurt");
  // The bar is put at 12 first, so the 100 found later must come from show_boss_hp. It is filled
  // to 100, not to the 1000 passed in.
  scene->bar->value = 12;
  auto bar = fx.show_boss_hp("面包大王", 1000);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->progress_bar->value, 100);
  EXPECT_EQ(scene->name->text(), "面包大王");
  EXPECT_EQ(bar->info_node, scene->info);
}

TEST(Effects, WithoutALiveSceneNothingHappens) {
  World w;
  EffectService fx;
  // Never set up.
  fx.blind_effect(true);
  // Without a scene the call is dropped whole: the state is not remembered for a scene that is set
  // up later.
  EXPECT_FALSE(fx.blind_state);
  fx.time_poison_effect(1);
  EXPECT_EQ(fx.poison_count(), 0);
  EXPECT_FALSE(fx.show_boss_hp("x", 1).has_value());

  // A node that offers no screen effects is refused, with one line.
  eng::log::Capture log;
  // This node does not derive from EffectScene, so setup() leaves the service with no scene at
  // all.
  auto* plain = w.tree.root()->make_child<eng::Node2D>("Plain");
  fx.setup(plain);
  EXPECT_EQ(fx.scene(), nullptr);
  EXPECT_EQ(log.count("offers no screen effects"), 1);

  // A scene without a boss panel: no bar, and nothing changes.
  struct Bare : eng::Node2D, EffectScene {};
  // Bare overrides nothing and can still be created, so the getters of EffectScene have default
  // bodies, and a scene needs to supply only the parts it has.
  auto* bare = w.tree.root()->make_child<Bare>();
  fx.setup(bare);
  EXPECT_FALSE(fx.show_boss_hp("x", 1).has_value());

  // A freed scene counts as none; a freed registered node as not registered.
  auto* scene = w.tree.root()->make_child<Scene>();
  fx.setup(scene);
  auto* cream = w.tree.root()->make_child<eng::Node>("Cream");
  fx.register_node("cream_effect", cream);
  EXPECT_EQ(fx.get_node("cream_effect"), cream);
  // A wait of ten seconds is left running on purpose, so that the scene is freed in the middle of
  // it.
  fx.time_poison_effect(10);
  scene->queue_free();
  cream->queue_free();
  // queue_free() only marks the nodes. They are deleted during the frame, so the lookups below
  // need this step first.
  w.frames();
  EXPECT_EQ(fx.scene(), nullptr);
  EXPECT_EQ(fx.get_node("cream_effect"), nullptr);
  EXPECT_EQ(fx.get_cream_effect(), nullptr);
  fx.blind_effect(true);
  fx.camera_shake(100, 1);
  EXPECT_FALSE(fx.blind_state);
  // 700 frames go well past the 600 that the tint would have lasted, so a wait that outlived its
  // scene would have fired by now.
  w.frames(700);  // the freed scene's wait died with it
}

TEST(Effects, ShakePresetsByNameAndUnknownNamesSaySoOnce) {
  World w;
  auto* scene = w.tree.root()->make_child<Scene>();
  EffectService fx;
  fx.setup(scene);
  EXPECT_TRUE(fx.camera_shake_preset("drop"));
  // The preset is an ordinary single shake, so its size can be read from unique_shake() before any
  // frame has run.
  EXPECT_DOUBLE_EQ(scene->cam->unique_shake().max_shake_offset, 100);
  eng::log::Capture log;
  // Both calls report failure, but only the first is logged, so a preset missing in a busy scene
  // does not fill the log.
  EXPECT_FALSE(fx.camera_shake_preset("no-such-shake"));
  EXPECT_FALSE(fx.camera_shake_preset("no-such-shake"));
  EXPECT_EQ(log.count("no preset named"), 1);
}

}  // namespace
