/*
 * Drives easing curves, tweens, timers and the scene loader by hand and checks what they do at
 * exact moments. Tween and timer tests build a SceneTree with a MainLoop and advance it in equal
 * frames, so every duration turns into a whole number of iterations and callbacks can be pinned to
 * a frame number. The loader needs no tree: its tests call update() directly and read the status
 * between calls.
 */
#include <gtest/gtest.h>

#include "engine/core/canvas_item.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_registry.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

using namespace eng;

namespace {

// Each iteration of this length also makes one physics step at the loop's default rate, which the
// step count in the Timer test relies on.
constexpr double kFrame = 1.0 / 60;

TEST(Ease, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  for (Trans t : {Trans::Linear, Trans::Quad, Trans::Quart, Trans::Elastic, Trans::Back, Trans::Sine, Trans::Bounce}) {
    for (Ease e : {Ease::In, Ease::Out, Ease::InOut, Ease::OutIn}) {
      EXPECT_NEAR(ease_value(t, e, 0.0), 0.0, 1e-9);
      EXPECT_NEAR(ease_value(t, e, 1.0), 1.0, 1e-9);
    }
  }
  // Quad in is t squared: 0.5 * 0.5 = 0.25. Quart out is the fourth power mirrored: 1 - 0.5^4 =
  // 0.9375.
  EXPECT_NEAR(ease_value(Trans::Quad, Ease::In, 0.5), 0.25, 1e-12);
  EXPECT_NEAR(ease_value(Trans::Quart, Ease::Out, 0.5), 1 - 0.0625, 1e-12);
  EXPECT_LT(ease_value(Trans::Back, Ease::In, 0.2), 0.0);     // pulls back first
  EXPECT_GT(ease_value(Trans::Back, Ease::Out, 0.8), 1.0);    // overshoots at the end
  EXPECT_GT(ease_value(Trans::Elastic, Ease::Out, 0.2), 1.0);  // springs past the target
}

TEST(Tween, SequenceOfStepsWithParallelJoinAndCallback) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* n = tree.root()->make_child<Node2D>("n");
  std::vector<uint64_t> called;
  auto tw = n->create_tween();
  tw->tween_position(n, {60, 0}, 0.5);
  // parallel() makes the scale start together with the position instead of after it; the next step
  // then waits for the longer of the two, 0.5 s or 30 frames.
  tw->parallel().tween_scale(n, {2, 2}, 0.25);
  tw->tween_callback([&] { called.push_back(tree.process_frames()); });
  tw->tween_rotation(n, 1.0, 0.5);
  bool finished = false;
  tw->finished.connect([&] { finished = true; });

  // 15 frames are 0.25 s: half of the position's 0.5 s, so x is 60 * 0.5 = 30, and the whole of
  // the scale's time.
  for (int i = 0; i < 15; ++i) loop.iteration(kFrame);
  EXPECT_NEAR(n->position().x, 30, 1e-6);  // halfway, linear
  EXPECT_NEAR(n->scale().x, 2, 1e-9);      // the parallel one is done
  for (int i = 0; i < 15; ++i) loop.iteration(kFrame);
  EXPECT_NEAR(n->position().x, 60, 1e-9);
  // The callback takes no time of its own and runs in the very frame that completes the position,
  // 30 and not 31.
  EXPECT_EQ(called, std::vector<uint64_t>{30});
  for (int i = 0; i < 30; ++i) loop.iteration(kFrame);
  EXPECT_TRUE(finished);
  EXPECT_NEAR(n->rotation(), 1.0, 1e-9);
}

TEST(Tween, DiesWithItsNodeAndPausesWithIt) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* n = tree.root()->make_child<Node2D>("n");
  auto tw = n->create_tween();
  tw->tween_position(n, {100, 0}, 1.0);
  // Paused before the first frame, so any movement at all shows up; unpaused, 30 frames would have
  // carried x to 50.
  tree.set_paused(true);
  for (int i = 0; i < 30; ++i) loop.iteration(kFrame);
  EXPECT_EQ(n->position().x, 0);
  tree.set_paused(false);
  loop.iteration(kFrame);
  // The node goes only at the end of the next frame, so a second frame is run before the tween is
  // asked.
  n->queue_free();
  loop.iteration(kFrame);
  loop.iteration(kFrame);
  EXPECT_FALSE(tw->is_valid());
}

TEST(Timer, OneShotAndRepeatingCountWholeFrames) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* once = tree.root()->make_child<Timer>("once");
  once->set_one_shot(true);
  once->start(1.5);
  auto* rep = tree.root()->make_child<Timer>("rep");
  rep->start(0.5);
  std::vector<uint64_t> once_at, rep_at;
  once->timeout.connect([&] { once_at.push_back(tree.process_frames()); });
  rep->timeout.connect([&] { rep_at.push_back(tree.process_frames()); });
  for (int i = 0; i < 120; ++i) loop.iteration(kFrame);
  EXPECT_EQ(once_at, std::vector<uint64_t>{90});
  EXPECT_EQ(rep_at, (std::vector<uint64_t>{30, 60, 90, 120}));
  // 120 frames end before a second timeout at frame 180 could show, so this check is what proves
  // the timer stopped itself.
  EXPECT_TRUE(once->is_stopped());
}

// A timer's hook of the kind it does not count in is passed by; switching the kind brings
// it back, and a subclass's own work in that hook still runs.
TEST(Timer, SwitchingBetweenFramesAndStepsKeepsCountingAndSubclassHooksRun) {
  struct Stepping : Timer {
    // This timer keeps counting in frames, so without the call its physics hook would be passed by
    // and steps would stay 0.
    Stepping() { set_physics_process_idle(false); }
    int steps = 0;
    void _physics_process(double delta) override {
      ++steps;
      Timer::_physics_process(delta);
    }
  };
  SceneTree tree;
  MainLoop loop(tree);
  auto* t = tree.root()->make_child<Timer>("t");
  auto* s = tree.root()->make_child<Stepping>();
  int fired = 0;
  t->timeout.connect([&] { ++fired; });
  t->start(0.5);
  s->start(0.5);
  // Each round lasts 30 frames, 0.5 s in either kind of counting, so it must give one timeout:
  // four rounds, four timeouts.
  for (const bool physics : {false, true, false, true}) {
    t->set_physics_callback(physics);
    for (int i = 0; i < 30; ++i) loop.iteration(kFrame);
  }
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(s->steps, 120);
}

TEST(ResourceLoader, LoadsOverFramesWithProgressAndFailsForUnknownPaths) {
  SceneRegistry reg;
  reg.add("rooms/a", [] { return std::make_unique<Node>("A"); });
  ResourceLoader loader(reg);
  // Three updates per load let the test see progress at 0, strictly between 0 and 1, and at 1.
  loader.set_frames_per_load(3);
  EXPECT_TRUE(loader.load_threaded_request("rooms/a"));
  EXPECT_FALSE(loader.load_threaded_request("rooms/missing"));
  double p = -1;
  EXPECT_EQ(loader.load_threaded_get_status("rooms/missing"), LoadStatus::Failed);
  EXPECT_EQ(loader.load_threaded_get_status("rooms/a", &p), LoadStatus::InProgress);
  EXPECT_EQ(p, 0.0);
  loader.update();
  EXPECT_EQ(loader.load_threaded_get_status("rooms/a", &p), LoadStatus::InProgress);
  EXPECT_GT(p, 0.0);
  EXPECT_LT(p, 1.0);
  loader.update();
  loader.update();
  EXPECT_EQ(loader.load_threaded_get_status("rooms/a", &p), LoadStatus::Loaded);
  EXPECT_EQ(p, 1.0);
  auto scene = loader.load_threaded_get("rooms/a");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->instantiate()->name(), "A");
  // Taking the result also ends the request, so the path reads as never asked for and can be
  // requested again below.
  EXPECT_EQ(loader.load_threaded_get_status("rooms/a"), LoadStatus::InvalidResource);

  loader.set_failing("rooms/a", true);
  loader.load_threaded_request("rooms/a");
  for (int i = 0; i < 3; ++i) loader.update();
  EXPECT_EQ(loader.load_threaded_get_status("rooms/a"), LoadStatus::Failed);
}

}  // namespace
