/*
 * Steps an AnimationPlayer through a MainLoop in frames of 1/60 s and checks on which frame its
 * keys and signals come. World ties the tree, loop and player together; mark() and watch_signals()
 * write into one shared log, so a single list comparison covers both the frame numbers and the
 * order of keys against signals. Expected frames are key times multiplied by 60, plus the frame on
 * which play() was called.
 */
#include "engine/anim/animation_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

// The tree comes first because the loop and the player are initialised from it, and it is
// destroyed after them. Callbacks capture this, so a World must stay where it was built.
struct World {
  SceneTree tree;
  MainLoop loop{tree};
  AnimationPlayer* player = tree.root()->make_child<AnimationPlayer>("AnimationPlayer");
  std::vector<std::string> log;

  uint64_t frame() const { return tree.process_frames(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) loop.iteration(kFrame);
  }
  // Logs "<what>@<frame>".
  std::function<void()> mark(const std::string& what) {
    // The frame number is read when the callback runs, not when mark() is called; the name is
    // copied into the callback.
    return [this, what] { log.push_back(what + "@" + std::to_string(frame())); };
  }
  void watch_signals() {
    player->animation_started.connect(
        [this](std::string n) { log.push_back("start " + n + "@" + std::to_string(frame())); });
    player->animation_finished.connect(
        [this](std::string n) { log.push_back("end " + n + "@" + std::to_string(frame())); });
    player->animation_looped.connect(
        [this](std::string n) { log.push_back("loop " + n + "@" + std::to_string(frame())); });
  }
};

using Log = std::vector<std::string>;

TEST(AnimationPlayer, MethodKeysRunOnTheFrameTheirTimeIsReachedAndFinishedOnce) {
  World w;
  Animation& a = w.player->create_animation("fire", 1.0);
  a.method_key(0.0, w.mark("k0"));
  a.method_key(0.5, w.mark("k0.5"));
  a.add_method_track().key(0.5, w.mark("k0.5b")).key(1.0, w.mark("k1"));
  w.watch_signals();

  w.player->play("fire");
  EXPECT_EQ(w.player->current_animation(), "fire");
  // play() emits the start signal at once, on frame 0, but the key at time 0 waits for the first
  // frame. The 61st frame goes one past the end, to show that nothing runs twice.
  w.run(61);
  // 30 frames of 1/60 s reach 0.5 s exactly; keys of one time run in track order.
  EXPECT_EQ(w.log, (Log{"start fire@0", "k0@1", "k0.5@30", "k0.5b@30", "k1@60", "end fire@60"}));
  EXPECT_FALSE(w.player->is_playing());
  EXPECT_EQ(w.player->current_animation(), "");
  EXPECT_EQ(w.player->assigned_animation(), "fire");
  EXPECT_DOUBLE_EQ(w.player->current_animation_position(), 1.0);
}

TEST(AnimationPlayer, PropertyTracksInterpolateByTheirMode) {
  World w;
  double d_lin = -1, d_near = -1;
  Vec2 v;
  Color c;
  bool b = false;
  Animation& a = w.player->create_animation("a", 2.0);
  a.add_property_track<double>([&](double x) { d_lin = x; }).key(0.0, 0.0).key(1.0, 10.0).key(2.0, 0.0);
  a.add_property_track<double>([&](double x) { d_near = x; }, Interpolation::Nearest).key(0.0, 1.0).key(1.0, 2.0);
  a.add_property_track<Vec2>([&](Vec2 x) { v = x; }).key(0.5, Vec2{0, 0}).key(1.5, Vec2{100, -50});
  a.add_property_track<Color>([&](Color x) { c = x; }).key(0.0, colors::black).key(2.0, colors::white);
  // A bool never blends, even on a linear track.
  a.add_property_track<bool>([&](bool x) { b = x; }).key(0.0, false).key(1.0, true);
  w.player->play("a");

  struct Case {
    double t, d_lin, d_near;
    Vec2 v;
    float c;
    bool b;
  };
  // Before its first key and after its last a track holds that key's value: the vector stays at
  // (0, 0) at 0.25 s. At 0.999 s it is 0.499 of the way from 0.5 to 1.5, so x is 49.9, while the
  // nearest track still gives 1.
  for (const Case& k : {Case{0.0, 0, 1, {0, 0}, 0.0f, false}, Case{0.25, 2.5, 1, {0, 0}, 0.125f, false},
                        Case{0.999, 9.99, 1, {49.9, -24.95}, 0.4995f, false}, Case{1.0, 10, 2, {50, -25}, 0.5f, true},
                        Case{1.5, 5, 2, {100, -50}, 0.75f, true}, Case{2.0, 0, 2, {100, -50}, 1.0f, true}}) {
    SCOPED_TRACE(k.t);
    w.player->seek(k.t, true);
    EXPECT_NEAR(d_lin, k.d_lin, 1e-6);
    EXPECT_EQ(d_near, k.d_near);
    EXPECT_NEAR(v.x, k.v.x, 1e-6);
    EXPECT_NEAR(v.y, k.v.y, 1e-6);
    EXPECT_NEAR(c.r, k.c, 1e-5);
    EXPECT_EQ(b, k.b);
  }
  // Frames apply the values too: 15 frames in is 0.25 s.
  w.player->play("a");
  // play() alone would not restart a running animation; stop() rewinds it, so the 15 frames count
  // from zero.
  w.player->stop();
  w.player->play("a");
  w.run(15);
  EXPECT_NEAR(d_lin, 2.5, 1e-6);
}

TEST(AnimationPlayer, LoopingRunsEachKeyOncePerPassAndNeverFinishes) {
  World w;
  Animation& a = w.player->create_animation("spin", 0.5, LoopMode::Linear);
  a.method_key(0.0, w.mark("k0"));
  a.method_key(0.25, w.mark("k.25"));
  w.watch_signals();
  w.player->play("spin");
  w.run(60);
  // A pass is 0.5 s, or 30 frames. Frame 30 both ends one pass and opens the next, so the loop
  // signal and the key at 0 share it, signal first.
  EXPECT_EQ(w.log,
            (Log{"start spin@0", "k0@1", "k.25@15", "loop spin@30", "k0@30", "k.25@45", "loop spin@60", "k0@60"}));
  EXPECT_TRUE(w.player->is_playing());
}

TEST(AnimationPlayer, PingPongTurnsAtBothEnds) {
  World w;
  double x = -1;
  Animation& a = w.player->create_animation("sway", 1.0, LoopMode::PingPong);
  a.add_property_track<double>([&](double v) { x = v; }).key(0.0, 0.0).key(1.0, 60.0);
  w.player->play("sway");
  // Out and back takes 2 s. At 1.5 s the position is 2 - 1.5 = 0.5, which gives 60 x 0.5 = 30; at
  // 2.25 s it is 0.25 into the second swing, which gives 15.
  w.run(30);
  EXPECT_NEAR(x, 30, 1e-3);
  w.run(60);  // 1.5 s: on the way back
  EXPECT_NEAR(x, 30, 1e-3);
  w.run(45);  // 2.25 s: out again
  EXPECT_NEAR(x, 15, 1e-3);
}

TEST(AnimationPlayer, QueuedAnimationsFollowInOrder) {
  World w;
  w.player->create_animation("a", 0.25);
  w.player->create_animation("b", 0.5);
  w.player->create_animation("c", 0.25);
  w.watch_signals();
  w.player->play("a");
  w.player->queue("b");
  w.player->queue("c");
  EXPECT_EQ(w.player->get_queue(), (std::vector<std::string>{"b", "c"}));
  w.run(70);
  // Each queued animation starts on the frame the one before it ends, so the ends fall at 15, 15 +
  // 30 = 45 and 45 + 15 = 60.
  EXPECT_EQ(w.log, (Log{"start a@0", "end a@15", "start b@15", "end b@45", "start c@45", "end c@60"}));

  // With nothing playing, queue plays at once.
  w.log.clear();
  w.player->queue("b");
  EXPECT_EQ(w.player->current_animation(), "b");
}

TEST(AnimationPlayer, PlayStopPauseAndSpeed) {
  World w;
  w.player->create_animation("a", 1.0);
  w.watch_signals();

  w.player->play("a");
  w.run(30);
  w.player->play("a");  // already playing: no restart
  // The comparison is nearly exact, so the expected value uses the frame step as it comes back
  // from to_nanos(), not a plain 0.5.
  EXPECT_DOUBLE_EQ(w.player->current_animation_position(), 30 * to_seconds(to_nanos(kFrame)));
  w.player->pause();
  w.run(10);
  EXPECT_NEAR(w.player->current_animation_position(), 0.5, 1e-6);
  w.player->play();  // resumes the assigned one where it was
  w.run(30);
  EXPECT_FALSE(w.player->is_playing());
  w.player->play("a");  // finished: starts again
  EXPECT_EQ(w.player->current_animation_position(), 0.0);
  w.player->stop();
  EXPECT_EQ(w.player->current_animation_position(), 0.0);
  EXPECT_FALSE(w.player->is_playing());

  w.log.clear();
  w.player->set_speed_scale(2.0);
  w.player->play("a");
  w.run(30);
  // 30 + 10 + 30 frames have run by now, the paused ones included, hence 70. At double speed the 1
  // s animation needs only 30 more.
  EXPECT_EQ(w.log, (Log{"start a@70", "end a@100"}));
}

TEST(AnimationPlayer, PlaysBackwardsFromTheEnd) {
  World w;
  Animation& a = w.player->create_animation("a", 0.5);
  a.method_key(0.0, w.mark("k0"));
  a.method_key(0.25, w.mark("k.25"));
  a.method_key(0.5, w.mark("k.5"));
  w.watch_signals();
  w.player->play_backwards("a");
  w.run(40);
  // Time runs from 0.5 down to 0: the last key comes on the first frame, and the key at 0 still
  // runs before the finished signal.
  EXPECT_EQ(w.log, (Log{"start a@0", "k.5@1", "k.25@15", "k0@30", "end a@30"}));
}

TEST(AnimationPlayer, PausesWithItsNodeAndCanRunInPhysicsOrByHand) {
  World w;
  w.player->create_animation("a", 1.0);
  w.player->play("a");
  w.tree.set_paused(true);
  w.run(20);
  EXPECT_EQ(w.player->current_animation_position(), 0.0);
  w.tree.set_paused(false);

  w.player->set_process_callback(AnimationProcess::Manual);
  w.run(20);
  EXPECT_EQ(w.player->current_animation_position(), 0.0);
  // In manual mode only advance() moves the position. It carries over when the mode changes: 0.25
  // by hand, 0.5 after 15 physics frames, 0.75 after 15 idle ones.
  w.player->advance(0.25);
  EXPECT_DOUBLE_EQ(w.player->current_animation_position(), 0.25);

  w.player->set_process_callback(AnimationProcess::Physics);
  w.run(15);
  EXPECT_NEAR(w.player->current_animation_position(), 0.5, 1e-6);
  w.player->set_process_callback(AnimationProcess::Idle);
  w.run(15);
  EXPECT_NEAR(w.player->current_animation_position(), 0.75, 1e-6);
}

TEST(AnimationPlayer, AKeyThatSwitchesAnimationDropsTheRestOfTheOldOne) {
  World w;
  Animation& a = w.player->create_animation("a", 1.0);
  Animation& b = w.player->create_animation("b", 1.0);
  a.method_key(0.0, [&] { w.player->play("b"); });
  a.method_key(0.0, w.mark("a-later"));  // same frame, after the switch: must not run
  b.method_key(0.0, w.mark("b0"));
  w.watch_signals();
  w.player->play("a");
  w.run(2);
  // The switch happens inside frame 1, and the new animation's key at 0 waits for the next frame,
  // just as after an outside play().
  EXPECT_EQ(w.log, (Log{"start a@0", "start b@1", "b0@2"}));

  // A finished handler may free the player's node; nothing runs into it afterwards.
  Node* holder = w.tree.root()->make_child<Node>("holder");
  auto* p2 = holder->make_child<AnimationPlayer>("p2");
  p2->create_animation("x", 0.1);
  // The first queue() plays at once and the second waits, so the handler frees the holder while
  // another animation is still due. At 0.1 s, or 6 frames, the end falls within the 10 run below.
  p2->queue("x");
  p2->queue("x");
  p2->animation_finished.connect([&](std::string) { holder->queue_free(); });
  w.run(10);
  EXPECT_EQ(w.tree.root()->find_child("holder", false), nullptr);
}

TEST(AnimationPlayer, TracksOfAFreedTargetGoQuietAndUnknownNamesWarnOnce) {
  World w;
  auto* target = w.tree.root()->make_child<Node2D>("target");
  int calls = 0;
  Animation& a = w.player->create_animation("a", 1.0);
  a.add_property_track<double>([&](double) { ++calls; }, Interpolation::Linear, target).key(0, 0.0).key(1, 1.0);
  a.add_method_track(target).key(0.5, [&] { ++calls; });
  w.player->play("a");
  // Five frames reach only the property track. The 40 after the target is freed pass 0.5 s, where
  // the method key would have run.
  w.run(5);
  int before = calls;
  EXPECT_GT(before, 0);
  target->queue_free();
  w.run(40);
  EXPECT_EQ(calls, before);

  log::Capture cap;
  w.player->play("missing");
  w.player->play("missing");
  w.player->queue("missing");
  // play() and queue() share one warning for each name, and a failed play() leaves the assigned
  // animation as it was.
  EXPECT_EQ(cap.count("no animation named 'missing'"), 1);
  EXPECT_EQ(w.player->assigned_animation(), "a");
}

}  // namespace
