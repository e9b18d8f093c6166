/*
 * Steps cameras and the host that picks between them through whole main-loop frames, then checks
 * the result as the tree's canvas transform and the host's view centre, zoom and visible
 * rectangle. A test usually sets priorities, limits or targets, runs frames, and only then looks,
 * because the host works out its view during a frame. The smoothing test calls the host's update
 * directly so that it can choose the time step. The last tests need no tree: they step the shake
 * generator and sample the noise field on their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/camera_host.h"
#include "engine/camera/virtual_camera_2d.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;
// Half of a 1080 by 1920 design screen. At zoom 1 the view reaches 540 and 960 world units from
// its centre, and the expected numbers in the limit tests come from these halves.
const Vec2 kScreenCentre{540, 960};

// Compares each axis on its own. An eps of 0.0 demands exactly equal values, which the shake test
// uses.
void expect_near(Vec2 a, Vec2 b, double eps = 1e-6) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// The tree must stay the first member, since the loop and the host are both built from it. The
// tree owns the nodes, so the raw pointers that tests keep are good only until the node is freed.
class CameraTest : public ::testing::Test {
 protected:
  SceneTree tree;
  MainLoop loop{tree};
  CameraHost* host = tree.root()->make_child<CameraHost>();

  // The camera joins the tree here, so among equal priorities the order of these calls decides who
  // wins.
  VirtualCamera2D* camera(const char* name, Vec2 at, int priority) {
    auto* c = tree.root()->make_child<VirtualCamera2D>(name);
    c->set_position(at);
    c->set_priority(priority);
    return c;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) loop.iteration(kFrame);
  }
  // Where a world point lands on the design screen.
  Vec2 on_screen(Vec2 world) const { return tree.canvas_transform.xform(world); }
};

TEST_F(CameraTest, HighestPriorityWinsAndPriorityZeroHandsTheViewBack) {
  auto* player = camera("Player", {2000, 3000}, 20);
  auto* gate = camera("Gate", {500, 400}, 0);
  std::vector<VirtualCamera2D*> changes;
  // Connected before the first frame, so the player's first win is recorded too.
  host->camera_changed.connect([&](VirtualCamera2D* c) { changes.push_back(c); });

  frames();
  EXPECT_EQ(host->current_camera(), player);
  expect_near(on_screen({2000, 3000}), kScreenCentre);

  gate->set_priority(25);
  frames();
  EXPECT_EQ(host->current_camera(), gate);
  expect_near(on_screen({500, 400}), kScreenCentre);

  gate->set_priority(0);
  frames();
  EXPECT_EQ(host->current_camera(), player);
  expect_near(on_screen({2000, 3000}), kScreenCentre);
  // One entry for each switch, not one for each frame, and the pointer passed is the new winner.
  EXPECT_EQ(changes, (std::vector<VirtualCamera2D*>{player, gate, player}));
}

TEST_F(CameraTest, TiesGoToTheCameraEnabledLastAndDisabledCamerasNeverWin) {
  auto* a = camera("A", {100, 0}, 10);
  auto* b = camera("B", {200, 0}, 10);  // entered later
  frames();
  EXPECT_EQ(host->current_camera(), b);

  // Turning a camera off and on again moves it to the front of its priority, without it leaving
  // the tree.
  a->set_enabled(false);
  a->set_enabled(true);  // now the latest
  frames();
  EXPECT_EQ(host->current_camera(), a);

  auto* high = camera("High", {300, 0}, 50);
  high->set_enabled(false);
  frames();
  EXPECT_EQ(host->current_camera(), a);

  // Re-enabling an enabled camera is no new stamp.
  b->set_enabled(true);
  frames();
  EXPECT_EQ(host->current_camera(), a);
}

TEST_F(CameraTest, AFreedCameraGivesWayAndTheLastViewStaysWhenNoneIsLeft) {
  frames();
  EXPECT_EQ(host->current_camera(), nullptr);
  expect_near(on_screen({123, 456}), {123, 456});  // no camera yet: the world is the screen

  auto* low = camera("Low", {0, 0}, 1);
  auto* high = camera("High", {1000, 1000}, 5);
  frames();
  EXPECT_EQ(host->current_camera(), high);
  high->queue_free();
  frames();
  EXPECT_EQ(host->current_camera(), low);
  expect_near(on_screen({0, 0}), kScreenCentre);

  std::vector<VirtualCamera2D*> changes;
  host->camera_changed.connect([&](VirtualCamera2D* c) { changes.push_back(c); });
  low->queue_free();
  // Two frames run with no camera left, yet the signal fires once, with null.
  frames(2);
  EXPECT_EQ(host->current_camera(), nullptr);
  EXPECT_EQ(changes, std::vector<VirtualCamera2D*>{nullptr});
  expect_near(on_screen({0, 0}), kScreenCentre);  // held, not reset
}

TEST_F(CameraTest, ZoomScalesTheWorldAboutTheScreenCentre) {
  auto* c = camera("C", {400, -200}, 1);
  struct Case {
    Vec2 zoom;
    Vec2 world;
    Vec2 screen;
  };
  // Each screen value is (world - camera) * zoom + centre. With zoom 2, x is (500 - 400) * 2 + 540
  // = 740; with zoom 0.5, y is (0 + 200) * 0.5 + 960 = 1060. The fourth case uses unequal zooms,
  // so swapped axes would show.
  const Case cases[] = {
      {{1, 1}, {500, -200}, {640, 960}},
      {{2, 2}, {500, -200}, {740, 960}},
      {{0.5, 0.5}, {400, 0}, {540, 1060}},
      {{2, 0.5}, {500, 0}, {740, 1060}},
  };
  for (const Case& k : cases) {
    c->set_zoom(k.zoom);
    frames();
    expect_near(on_screen(k.world), k.screen);
    expect_near(host->world_to_screen(k.world), k.screen);
    expect_near(host->screen_to_world(k.screen), k.world);
  }
  c->set_zoom({0.5, 0.5});
  frames();
  // Zoomed out, twice the world in each direction.
  Rect2 r = host->visible_rect();
  // The view is 1080 / 0.5 = 2160 wide and 1920 / 0.5 = 3840 high, so its corner lies half of
  // that, 1080 and 1920, from the camera.
  expect_near(r.position, Vec2{400 - 1080, -200 - 1920});
  expect_near(r.size, Vec2{2160, 3840});
}

TEST_F(CameraTest, FollowStaysInsideTheLimits) {
  auto* hero = tree.root()->make_child<Node2D>("Hero");
  auto* c = camera("Follow", {}, 10);
  c->set_follow_target(hero);
  c->set_limits(Rect2(0, 0, 3000, 4000));

  struct Case {
    Vec2 hero;
    Vec2 centre;
  };
  // The centre is held at least half a view inside the limits: x between 540 and 3000 - 540 =
  // 2460, y between 960 and 4000 - 960 = 3040. Each axis is held separately, as the last case
  // shows.
  const Case cases[] = {
      {{1500, 2000}, {1500, 2000}},  // well inside: centred on the hero
      {{100, 100}, {540, 960}},      // top-left corner: the view's edges on the limits
      {{2990, 3990}, {2460, 3040}},  // bottom-right corner
      {{1500, -500}, {1500, 960}},   // out of the room above
  };
  for (const Case& k : cases) {
    hero->set_position(k.hero);
    frames();
    expect_near(host->view_centre(), k.centre);
  }

  // Zoomed in, the view is smaller and can go closer to the edge.
  c->set_zoom({2, 2});
  hero->set_position({100, 100});
  frames();
  // Half the view is now 540 / 2 by 960 / 2, so the corner stops the centre at (270, 480).
  expect_near(host->view_centre(), {270, 480});

  // A room narrower than the view: centred between the limits.
  c->set_zoom({1, 1});
  c->set_limits(Rect2(0, 0, 800, 4000));
  hero->set_position({700, 2000});
  frames();
  // The room is 800 wide and the view 1080, so no x satisfies both edges; the middle, 400, is used
  // wherever the hero stands. The height still fits, so y follows.
  expect_near(host->view_centre(), {400, 2000});

  // The camera's own offset may look past the limits.
  c->set_limits(Rect2(0, 0, 3000, 4000));
  c->set_offset({-200, 0});
  hero->set_position({100, 2000});
  frames();
  // The offset is added after the limits: the hero at 100 is first held at 540, then moved by -200
  // to 340. Adding it earlier would give 540.
  expect_near(host->view_centre(), {340, 2000});
}

TEST_F(CameraTest, HostLimitsBoundWhicheverCameraWins) {
  camera("Free", {-5000, 100}, 1);
  host->set_limits(Rect2(0, 0, 2400, 2400));
  frames();
  // The camera has no limits of its own; the host's alone pull the view from -5000 to the corner.
  expect_near(host->view_centre(), {540, 960});
  host->clear_limits();
  frames();
  expect_near(host->view_centre(), {-5000, 100});
}

TEST_F(CameraTest, TheHostsZoomScaleMultipliesTheWinnersAndTheLimitsHoldForTheZoomedView) {
  auto* c = camera("C", {100, 100}, 1);
  c->set_zoom({2, 2});
  host->set_limits(Rect2(0, 0, 2400, 2400));
  host->set_zoom_scale({1.5, 1.5});
  frames();
  // The camera's 2 times the host's 1.5. Limits must use this product: the camera's zoom alone
  // would hold the centre at (270, 480).
  expect_near(host->view_zoom(), {3, 3});
  // A third of the screen's half-size each way fits between the corner and the centre.
  expect_near(host->view_centre(), {180, 320});
  expect_near(host->world_to_screen({180, 320}), kScreenCentre);
  host->set_zoom_scale({0, -1});
  frames();
  EXPECT_GT(host->view_zoom().x, 0) << "a zero or negative scale is clamped, not divided by";
}

TEST_F(CameraTest, SmoothingEasesInTheSameAtAnyFrameRateAndPausedFollowingHolds) {
  auto* hero = tree.root()->make_child<Node2D>("Hero");
  auto* c = camera("Follow", {}, 10);
  c->set_follow_target(hero);
  c->set_follow_smoothing(true, 5.0);
  hero->set_position({1000, 0});
  // The host is updated directly because frames() has a fixed step, and this test compares two.
  for (int i = 0; i < 12; ++i) host->update(1.0 / 60);  // 0.2 s
  double at_60 = c->position().x;
  EXPECT_GT(at_60, 0.0);
  EXPECT_LT(at_60, 1000.0);
  // The distance left shrinks by exp(-speed * time). Speed 5 over 0.2 s gives exp(-1), so about
  // 632 of the 1000 units are covered.
  EXPECT_NEAR(at_60, 1000.0 * (1.0 - std::exp(-1.0)), 1e-6);

  // Back to the start, so that six steps of 1/30 s cover the same 0.2 s from the same place.
  c->set_position({});
  for (int i = 0; i < 6; ++i) host->update(1.0 / 30);
  EXPECT_NEAR(c->position().x, at_60, 1e-6);

  c->set_follow_paused(true);
  hero->set_position({-3000, 0});
  frames(30);
  EXPECT_NEAR(c->position().x, at_60, 1e-9);
  c->set_follow_paused(false);
  // Jumps without smoothing and without a frame, so the position is checked at once.
  c->snap_to_target();
  expect_near(c->position(), {-3000, 0});
}

TEST_F(CameraTest, PausedHostHoldsTheViewButStillShakes) {
  auto* hero = tree.root()->make_child<Node2D>("Hero");
  auto* c = camera("Follow", {}, 10);
  c->set_follow_target(hero);
  auto* other = camera("Other", {9000, 9000}, 1);
  frames();
  Vec2 held = host->view_centre();

  host->set_follow_paused(true);
  hero->set_position({700, 700});
  // This would win at once if the host were not paused. The pause holds the choice of camera as
  // well as the position, and the change takes effect on the first frame after it.
  other->set_priority(99);
  frames(5);
  expect_near(host->view_centre(), held);
  EXPECT_EQ(host->current_camera(), c);

  host->shake(ShakePreset{30, 10, 1.0, 1.0});
  // Ten frames are well inside the one-second shake.
  frames(10);
  EXPECT_FALSE(host->view_centre().distance_to(held) < 1e-6);

  host->set_follow_paused(false);
  frames();
  EXPECT_EQ(host->current_camera(), other);
}

TEST_F(CameraTest, BlendMovesSmoothlyOntoTheNewCamera) {
  camera("From", {0, 0}, 1);
  auto* to = camera("To", {1000, 0}, 0);
  to->set_zoom({2, 2});
  // The blend time is read from the camera being moved to; the other one keeps its default.
  to->set_blend_time(0.5);
  // Makes the first camera current, so that the priority change below starts a blend from it.
  frames();
  to->set_priority(5);
  frames(15);  // half way: smoothstep(0.5) = 0.5
  EXPECT_TRUE(host->is_blending());
  expect_near(host->view_centre(), {500, 0}, 1e-3);
  expect_near(host->view_zoom(), {1.5, 1.5}, 1e-5);
  frames(15);
  EXPECT_FALSE(host->is_blending());
  expect_near(host->view_centre(), {1000, 0});
  expect_near(host->view_zoom(), {2, 2});
}

TEST_F(CameraTest, ShakeIsAnOffsetOnTopThatEndsAfterItsDuration) {
  camera("Still", {1000, 1000}, 1);
  frames();
  const Transform2D still = tree.canvas_transform;

  ASSERT_TRUE(host->shake("medium"));
  const ShakePreset& medium = *host->shake_presets().find("medium");
  double biggest = 0.0;
  int frames_shaking = 0;
  // The frame cap only keeps a shake that never ends from hanging the test.
  while (host->shaker().active() && frames_shaking < 600) {
    frames();
    ++frames_shaking;
    Vec2 off = host->view_centre() - Vec2{1000, 1000};
    EXPECT_LE(std::abs(off.x), medium.amplitude + 1e-9);
    EXPECT_LE(std::abs(off.y), medium.amplitude + 1e-9);
    biggest = std::max(biggest, off.length());
  }
  EXPECT_GT(biggest, 1.0);
  // Ends on the frame its duration is used up.
  EXPECT_EQ(frames_shaking, static_cast<int>(std::lround(medium.duration * 60)));
  // Exact equality: a finished shake must leave no remainder in the view.
  expect_near(host->view_centre(), {1000, 1000}, 0.0);
  expect_near(tree.canvas_transform.origin, still.origin, 0.0);

  // The game's own offset rides along.
  host->set_view_offset({5, -5});
  frames();
  expect_near(host->view_centre(), {1005, 995});
}

TEST_F(CameraTest, ShakeByNameReachesEveryHostAndUnknownNamesAreRefused) {
  auto* second = tree.root()->make_child<CameraHost>("Second");
  host->shake_presets().set("collision_shake", ShakePreset{12, 20, 0.25, 2});
  // The return value is the number of hosts that started the shake.
  EXPECT_EQ(shake_cameras(tree, ShakePreset{}), 2);
  EXPECT_TRUE(host->shaker().active());
  EXPECT_TRUE(second->shaker().active());

  log::Capture cap;
  EXPECT_EQ(shake_cameras(tree, "collision_shake"), 1);  // only the host that knows it
  EXPECT_EQ(host->shaker().active_count(), 2);
  EXPECT_FALSE(host->shake("no_such"));
  EXPECT_EQ(cap.count("no_such"), 1);
  // With two hosts in the tree, the first one added is returned.
  EXPECT_EQ(CameraHost::of(tree), host);
}

TEST(CameraShake, TheSameSeedReplaysTheSameShake) {
  auto run = [](uint64_t seed) {
    CameraShake s(seed);
    s.start(ShakePreset{40, 15, 0.5, 2});
    std::vector<Vec2> out;
    for (int i = 0; i < 20; ++i) {
      s.update(kFrame);
      // Started after the update, so the first six offsets come from the first shake alone. The
      // comparison with a[0] below relies on that.
      if (i == 5) s.start(ShakePreset{10, 30, 0.2, 1});  // overlapping shakes add up
      out.push_back(s.offset());
    }
    return out;
  };
  std::vector<Vec2> a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  // Reseeding restarts the sequence and drops running shakes.
  CameraShake s(7);
  s.start(ShakePreset{40, 15, 0.5, 2});
  s.update(kFrame);
  s.set_seed(7);
  EXPECT_FALSE(s.active());
  s.start(ShakePreset{40, 15, 0.5, 2});
  s.update(kFrame);
  EXPECT_EQ(s.offset(), a[0]);
}

TEST(CameraShake, DecaysToNothingAndIgnoresEmptyPresets) {
  CameraShake s(3);
  s.start(ShakePreset{50, 10, 1.0, 1.0});
  double early = 0.0, late = 0.0;
  for (int i = 0; i < 60; ++i) {
    s.update(kFrame);
    double m = s.offset().length();
    if (i < 20) early = std::max(early, m);
    // By the 51st update at most 9 of 60 frames remain, less than a sixth of the strength.
    if (i >= 50) late = std::max(late, m);
  }
  EXPECT_FALSE(s.active());
  EXPECT_EQ(s.offset(), Vec2{});
  EXPECT_GT(early, late * 3);  // linear decay: the last sixth is at most a sixth as strong
  // Each axis is bounded by 50 / 6, so the length is bounded by that times the square root of 2.
  EXPECT_LT(late, 50.0 / 6 * std::sqrt(2.0) + 1e-9);

  // No amplitude or no duration means that nothing starts.
  s.start(ShakePreset{0, 10, 1.0, 1.0});
  s.start(ShakePreset{10, 10, 0.0, 1.0});
  EXPECT_FALSE(s.active());
}

TEST(Noise2D, SeededSmoothAndWithinRange) {
  Noise2D a(42), b(42), c(43);
  // Starting at the opposite ends of the range lets the first sample replace both.
  double lo = 1, hi = -1, sum = 0;
  int n = 0;
  bool differs = false;
  for (double x = 0.05; x < 40; x += 0.173) {
    for (double y = 0.05; y < 8; y += 0.31) {
      double v = a.get(x, y);
      EXPECT_EQ(v, b.get(x, y));
      if (v != c.get(x, y)) differs = true;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++n;
      // Continuous: a tiny step moves the value only a little.
      EXPECT_LT(std::abs(a.get(x + 1e-4, y) - v), 1e-3);
    }
  }
  EXPECT_TRUE(differs);
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  EXPECT_LT(lo, -0.4);  // it uses its range, it is not a flat field
  EXPECT_GT(hi, 0.4);
  EXPECT_LT(std::abs(sum / n), 0.1);

  // Frequency stretches the field; octaves stay inside the range.
  Noise2D f(5);
  f.set_frequency(0.01);
  Noise2D g(5);
  // 1234.5 * 0.01 = 12.345, so the coordinates are multiplied by the frequency, which is 1 by
  // default.
  EXPECT_DOUBLE_EQ(f.get(1234.5, 678.9), g.get(12.345, 6.789));
  g.set_octaves(4);
  for (double x = 0; x < 10; x += 0.37) {
    double v = g.get(x, 0.5);
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
}

}  // namespace
