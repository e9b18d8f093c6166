#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/nav/orca.h"
#include "nav_fixture.h"
#include "support/trace.h"

using namespace nav_test;

namespace {

// How far two agents may overlap. Where some velocity keeps every pair apart, the steps
// find it and nothing overlaps but rounding; a crowd pressed from all sides leaves none,
// and the least bad one lets discs of 15 px sink into each other by under a pixel.
constexpr double kTolerance = 0.1;
constexpr double kCrowdTolerance = 1.0;

std::vector<Walker*> ring(Scene& s, int n, double ring_radius, double radius, bool reversed = false) {
  std::vector<Walker*> ws(n);
  for (int k = 0; k < n; ++k) {
    const int i = reversed ? n - 1 - k : k;
    const Vec2 at = Vec2::from_angle(kTau * i / n) * ring_radius;
    ws[i] = walker(s, at, radius, 100.0, "R" + std::to_string(i));
    ws[i]->go_to(-at);
  }
  return ws;
}

bool all_finished(const std::vector<Walker*>& ws) {
  for (Walker* w : ws) {
    if (!w->agent->is_navigation_finished()) return false;
  }
  return true;
}

TEST(Orca, TheLinearProgramAndItsFallback) {
  using nav::HalfPlane;
  // Allowed is the left of a plane's direction: cross(direction, v - point) >= 0.
  const HalfPlane below_10{{0, 10}, {-1, 0}};    // vy <= 10
  const HalfPlane left_of_20{{20, 0}, {0, 1}};   // vx <= 20
  const HalfPlane below_m150{{0, -150}, {-1, 0}};  // vy <= -150: beyond a speed of 100
  const HalfPlane below_m20{{0, -20}, {-1, 0}};  // vy <= -20
  const HalfPlane above_20{{0, 20}, {1, 0}};     // vy >= 20
  struct Case {
    std::string what;
    std::vector<HalfPlane> planes;
    Vec2 preferred;
    Vec2 want;
    bool only_y;  // the fallback's answer is fixed in y alone
  };
  const std::vector<Case> cases = {
      {"no plane: the preference, no faster than the speed", {}, {300, 400}, {60, 80}, false},
      {"an allowed preference stays", {below_10}, {10, 5}, {10, 5}, false},
      {"cut off: the nearest point of the line", {below_10}, {30, 40}, {30, 10}, false},
      {"two planes: their corner", {below_10, left_of_20}, {30, 40}, {20, 10}, false},
      {"order does not matter", {left_of_20, below_10}, {30, 40}, {20, 10}, false},
      {"out of reach: as far towards it as the speed allows", {below_m150}, {0, 0}, {0, -100}, false},
      {"opposed planes: the violation is split", {below_m20, above_20}, {50, 0}, {0, 0}, true},
  };
  std::vector<HalfPlane> scratch;
  for (const Case& c : cases) {
    const Vec2 v = nav::solve_velocity(c.planes, 100.0, c.preferred, scratch);
    if (!c.only_y) {
      EXPECT_NEAR(v.x, c.want.x, 1e-9) << c.what;
    }
    EXPECT_NEAR(v.y, c.want.y, 1e-9) << c.what;
    EXPECT_LE(v.length(), 100.0 + 1e-9) << c.what;
  }
}

// The pass works a pair out once and hands the other side the mirrored change; that must
// be the very half-plane the other would have made itself, in every branch of the cone.
TEST(Orca, AMirroredPairChangeIsTheOthersOwnHalfPlane) {
  using nav::Mover;
  struct Case {
    std::string what;
    Mover a, b;
  };
  const std::vector<Case> cases = {
      {"closing slowly: the rounded tip", {{0, 0}, {20, 0}, 20, 1}, {{200, 30}, {-20, 0}, 20, 2}},
      {"standing apart: the tip", {{0, 0}, {0, 0}, 30, 1}, {{130, -70}, {0, 0}, 40, 2}},
      {"crossing fast: a leg, one side", {{0, 0}, {0, 150}, 15, 1}, {{90, 40}, {-20, -10}, 15, 2}},
      {"crossing fast: a leg, the other side", {{0, 0}, {150, 30}, 15, 1}, {{40, 90}, {10, -20}, 15, 2}},
      {"already touching", {{0, 0}, {10, 5}, 25, 1}, {{30, 12}, {-5, 3}, 25, 2}},
      {"at one place at one speed: the ids part them", {{50, 50}, {7, 7}, 10, 3}, {{50, 50}, {7, 7}, 10, 9}},
  };
  for (const Case& c : cases) {
    const nav::HalfPlane mine = nav::mirrored(nav::pair_change(c.a, c.b, 1.0 / 1.5, 1.0 / kStep), c.b.velocity);
    const nav::HalfPlane own = nav::reciprocal_half_plane(c.b, c.a, 1.5, kStep);
    EXPECT_EQ(mine.point.x, own.point.x) << c.what;
    EXPECT_EQ(mine.point.y, own.point.y) << c.what;
    EXPECT_EQ(mine.direction.x, own.direction.x) << c.what;
    EXPECT_EQ(mine.direction.y, own.direction.y) << c.what;
  }
}

TEST(Avoidance, TwoAgentsHeadOnPassWithoutTouching) {
  struct Case {
    std::string what;
    Vec2 b_from;  // a starts at (0, 0) heading for b's start, b for a's
  };
  const std::vector<Case> cases = {
      {"exactly head-on", {400, 0}},
      {"slightly off", {400, 3}},
      {"diagonal", {300, 300}},
  };
  for (const Case& c : cases) {
    Scene s;
    std::vector<Walker*> ws = {walker(s, {0, 0}, 20.0), walker(s, c.b_from, 20.0)};
    ws[0]->go_to(c.b_from);
    ws[1]->go_to({0, 0});
    double gap = min_gap(ws);
    int frames = 0;
    for (; frames < 600 && !all_finished(ws); ++frames) {
      s.frames();
      gap = std::min(gap, min_gap(ws));
    }
    EXPECT_TRUE(all_finished(ws)) << c.what << ": both got through";
    EXPECT_GT(gap, -kTolerance) << c.what;
    EXPECT_LT(frames, 8 * 60) << c.what << ": a short detour, not a stand-off";
  }
}

TEST(Avoidance, ARingSwapsSidesWithoutAnyPairOverlapping) {
  Scene s;
  std::vector<Walker*> ws = ring(s, 20, 300.0, 15.0);
  double gap = min_gap(ws);
  int frames = 0;
  for (; frames < 30 * 60 && !all_finished(ws); ++frames) {
    s.frames();
    gap = std::min(gap, min_gap(ws));
  }
  EXPECT_TRUE(all_finished(ws)) << "after " << frames << " frames";
  EXPECT_GT(gap, -kTolerance);
  for (int i = 0; i < 20; ++i) {
    const Vec2 goal = -Vec2::from_angle(kTau * i / 20) * 300.0;
    EXPECT_LE(ws[i]->position().distance_to(goal), ws[i]->agent->target_desired_distance() + 1e-9) << i;
  }
}

TEST(Avoidance, ACrowdPushingTowardsOnePointDoesNotStack) {
  Scene s;
  std::vector<Walker*> ws;
  for (int i = 0; i < 100; ++i) {
    Walker* w = walker(s, {(i % 10 - 4.5) * 80.0, (i / 10 - 4.5) * 80.0}, 15.0, 120.0);
    w->go_to({7, 3});
    ws.push_back(w);
  }
  double gap = min_gap(ws);
  for (int f = 0; f < 15 * 60; ++f) {
    s.frames();
    gap = std::min(gap, min_gap(ws));
  }
  EXPECT_GT(gap, -kCrowdTolerance);
  // And they did press together: 100 discs of radius 15 fill a disc of about 170 px.
  double farthest = 0.0;
  for (Walker* w : ws) farthest = std::max(farthest, w->position().distance_to({7, 3}));
  EXPECT_LT(farthest, 260.0);
}

TEST(Avoidance, OffOrAloneTheWantedVelocityPassesThroughWithinMaxSpeed) {
  struct Case {
    std::string what;
    bool avoidance;
    bool neighbour;  // another agent overlapping it
    Vec2 wanted, want;
  };
  const std::vector<Case> cases = {
      {"off, slow", false, true, {50, 0}, {50, 0}},
      {"off, too fast", false, true, {300, 400}, {60, 80}},
      {"on, nobody near", true, false, {-30, 40}, {-30, 40}},
      {"on, nobody near, too fast", true, false, {0, -500}, {0, -100}},
  };
  for (const Case& c : cases) {
    Scene s;
    Walker* w = walker(s, {0, 0});
    w->drive = false;
    w->agent->set_avoidance_enabled(c.avoidance);
    w->agent->set_velocity(c.wanted);
    if (c.neighbour) {
      Walker* other = walker(s, {5, 0});
      other->drive = false;
    }
    s.frames();
    EXPECT_EQ(w->last_safe, c.want) << c.what;
    EXPECT_EQ(w->answers, 1) << c.what;
  }
}

TEST(Avoidance, OnlyNeighboursWithinNeighborDistanceCount) {
  struct Case {
    std::string what;
    double neighbor_distance;
    int max_neighbors;
    bool turns;
  };
  const std::vector<Case> cases = {
      {"the other is beyond the distance", 100.0, 10, false},
      {"within it", 200.0, 10, true},
      {"within it, but no neighbours wanted", 200.0, 0, false},
  };
  for (const Case& c : cases) {
    Scene s;
    Walker* a = walker(s, {0, 0});
    Walker* b = walker(s, {150, 0});
    a->drive = b->drive = false;
    a->agent->set_neighbor_distance(c.neighbor_distance);
    a->agent->set_max_neighbors(c.max_neighbors);
    a->agent->set_velocity({100, 0});  // straight at b, which stands
    s.frames();
    EXPECT_EQ(a->last_safe != Vec2(100, 0), c.turns) << c.what;
  }
}

// Agents packed into one cell of the neighbour grid lie there in creation order; each must
// see the others whether its own entry comes first, in the middle or last.
TEST(Avoidance, OverlappingAgentsInOneCellPartWhateverOrderTheyWereMadeIn) {
  struct Case {
    std::string what;
    std::vector<double> xs;  // in creation order, all within one 16 px cell
  };
  const std::vector<Case> cases = {
      {"left one made first", {0, 6}},
      {"right one made first", {6, 0}},
      {"three, the middle one first", {6, 0, 12}},
      {"three, the middle one last", {12, 0, 6}},
  };
  for (const Case& c : cases) {
    Scene s;
    std::vector<Walker*> ws;
    for (double x : c.xs) {
      ws.push_back(walker(s, {x, 0}, 5.0));
      ws.back()->drive = false;  // they stand, wanting nothing: only the overlap moves them
    }
    const auto by_x = [](Walker* a, Walker* b) { return a->position().x < b->position().x; };
    Walker* left = *std::min_element(ws.begin(), ws.end(), by_x);
    Walker* right = *std::max_element(ws.begin(), ws.end(), by_x);
    s.frames();
    EXPECT_LT(left->last_safe.x, 0.0) << c.what;
    EXPECT_GT(right->last_safe.x, 0.0) << c.what;
  }
}

// Each step's answers come from one snapshot, taken before any owner moves: building the
// same ring in the opposite order gives every agent the same velocities.
TEST(Avoidance, DeterministicAndIndependentOfCreationOrder) {
  auto run = [](bool reversed, int frames) {
    Scene s;
    std::vector<Walker*> ws = ring(s, 12, 200.0, 20.0, reversed);
    s.frames(frames);
    std::vector<Vec2> out;
    for (Walker* w : ws) out.push_back(w->position());
    return out;
  };
  EXPECT_EQ(run(false, 240), run(false, 240)) << "same inputs, same outputs";
  const std::vector<Vec2> forward = run(false, 2), backward = run(true, 2);
  for (size_t i = 0; i < forward.size(); ++i) {
    EXPECT_NEAR(forward[i].x, backward[i].x, 1e-9) << i;
    EXPECT_NEAR(forward[i].y, backward[i].y, 1e-9) << i;
  }
}

// A seeded crowd pressed round a point that circles, so that every path of the pass runs:
// hinted and full searches, searches that gather more than they keep (a few agents want
// only three neighbours), linear programs with no feasible answer and their fallback.
// The safe velocities depend on the order in which neighbours are found and half-planes
// solved, to the last bit; the places are written to a trace whose digest is stored, so
// a faster pass that changes an answer or its order shows here.
TEST(Avoidance, ASeededCrowdMovesAsStored) {
  Scene s;
  Rng rng{20270101};
  std::vector<Walker*> ws;
  for (int i = 0; i < 60; ++i) {
    const Vec2 at{rng.randf_range(-300, 300), rng.randf_range(-300, 300)};
    Walker* w = walker(s, at, rng.randf_range(10, 25), rng.randf_range(60, 160), "C" + std::to_string(i));
    if (i % 7 == 0) w->agent->set_max_neighbors(3);
    ws.push_back(w);
  }
  test_support::Trace trace;
  for (int f = 1; f <= 300; ++f) {
    const Vec2 point = Vec2::from_angle(f * 0.01) * 120.0;
    for (Walker* w : ws) w->go_to(point);
    s.frames();
    if (f % 30 != 0) continue;
    for (Walker* w : ws) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%d %s %.6f,%.6f", f, w->name().c_str(), w->position().x, w->position().y);
      trace.add(buf);
    }
  }
  EXPECT_GT(-min_gap(ws), 0.0) << "pressed together: only a crowd that no velocity keeps apart lets discs overlap";
  // Recorded from the pass as it was before its half-planes and searches were inlined and
  // given kept room; changing only how many candidates a search gathers before it cuts them
  // (the order they are left in, not which are nearest) already changes it.
  EXPECT_EQ(trace.lines.size(), 600u);
  EXPECT_EQ(trace.digest(), 11745987806615737441u);
  trace.write_if_asked();
}

}  // namespace
