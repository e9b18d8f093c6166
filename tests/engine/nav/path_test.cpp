#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "nav_fixture.h"

using namespace nav_test;

namespace {

double path_length(Vec2 from, const std::vector<Vec2>& path) {
  double len = 0.0;
  for (Vec2 p : path) {
    len += from.distance_to(p);
    from = p;
  }
  return len;
}

// A 1000 x 1000 room split by a wall from the bottom up to y = 200, so the way from the
// left half to the right one goes over its top.
struct SplitRoom : Scene {
  static constexpr double kMargin = 24.0;
  Rect2 wall{{450, 200}, {100, 800}};
  int wall_id = 0;
  SplitRoom() {
    nav.map().configure({.bounds = {{0, 0}, {1000, 1000}}, .cell_size = 32, .obstacle_margin = kMargin});
    wall_id = nav.map().add_obstacle(wall);
  }
};

TEST(NavPath, StraightWhenNothingBlocksIt) {
  SplitRoom s;
  struct Case {
    std::string what;
    Vec2 from, to;
  };
  const std::vector<Case> cases = {
      {"open room, no obstacle in the way", {100, 100}, {900, 120}},
      {"within one half", {100, 900}, {350, 300}},
      {"already there", {300, 300}, {300, 300}},
  };
  for (const Case& c : cases) {
    Walker* w = walker(s, c.from);
    w->go_to(c.to);
    ASSERT_EQ(w->agent->current_path().size(), 0u) << c.what << ": no path before it is asked for";
    EXPECT_EQ(w->agent->get_next_path_position(), c.to) << c.what;
    EXPECT_EQ(w->agent->current_path(), std::vector<Vec2>{c.to}) << c.what;
    EXPECT_TRUE(w->agent->is_target_reachable()) << c.what;
    w->queue_free();
    s.frames();
  }
}

TEST(NavPath, GoesAroundAnObstacleTautAndClearOfIt) {
  SplitRoom s;
  const Vec2 from{200, 800}, to{800, 800};
  Walker* w = walker(s, from);
  w->go_to(to);
  ASSERT_LT(w->agent->get_next_path_position().y, 200.0) << "the first corner is above the wall's top";
  const std::vector<Vec2> path = w->agent->current_path();
  ASSERT_GE(path.size(), 2u);
  EXPECT_LE(path.size(), 4u) << "pulled taut: a corner or two at the wall's top, not a staircase of cells";
  EXPECT_EQ(path.back(), to);
  EXPECT_TRUE(w->agent->is_target_reachable());
  Vec2 prev = from;
  for (Vec2 p : path) {
    EXPECT_TRUE(s.nav.map().line_of_sight(prev, p)) << "leg to (" << p.x << ", " << p.y << ")";
    prev = p;
  }
  // The shortest way for a centre that keeps the margin: over the grown wall's top corners.
  const Vec2 c1{450 - SplitRoom::kMargin, 200 - SplitRoom::kMargin}, c2{550 + SplitRoom::kMargin, c1.y};
  const double shortest = from.distance_to(c1) + c1.distance_to(c2) + c2.distance_to(to);
  EXPECT_LT(path_length(from, path), shortest + 2 * 32.0) << "no more than a cell's detour at each corner";
  EXPECT_GT(path_length(from, path), shortest - 16.0);
}

TEST(NavPath, ABodyFollowsThePathAroundAWallAndArrives) {
  SplitRoom s;
  auto* wall = s.room->make_child<StaticBody2D>("Wall");
  wall->set_position(s.wall.center());
  wall->make_child<CollisionShape2D>("Shape", RectangleShape2D{s.wall.size});
  auto* w = s.room->add_child(std::make_unique<BodyWalker>("Hero", Vec2{200, 800}, 20.0, 200.0));
  w->make_child<CollisionShape2D>("Shape", CircleShape2D{20});
  w->go_to({800, 800});
  int frames = 0;
  while (!w->agent->is_navigation_finished() && frames < 600) {
    s.frames();
    ++frames;
  }
  EXPECT_TRUE(w->agent->is_navigation_finished()) << "stuck at (" << w->position().x << ", " << w->position().y << ")";
  EXPECT_LT(w->position().distance_to({800, 800}), w->agent->target_desired_distance() + 1e-9);
  EXPECT_EQ(w->get_slide_collision_count(), 0) << "the path kept the body off the wall";
  // About 1500 px at 200 px/s: the path was followed, not found by sliding along the wall.
  EXPECT_LT(frames, 1.1 * 1500 / 200 * 60);
}

TEST(NavPath, TargetsOutsideTheRegionOrInsideAnObstacleAreClamped) {
  SplitRoom s;
  struct Case {
    std::string what;
    Vec2 from, target;
    Vec2 end;  // where the path ends; NaN x: anywhere outside the grown wall
  };
  const double any = std::nan("");
  const std::vector<Case> cases = {
      {"left of the room", {300, 500}, {-200, 500}, {0, 500}},
      {"above", {300, 500}, {300, -50}, {300, 0}},
      {"beyond a corner", {800, 500}, {1400, 1300}, {1000, 1000}},
      {"inside the wall", {200, 600}, {500, 600}, {any, 0}},
  };
  for (const Case& c : cases) {
    Walker* w = walker(s, c.from);
    w->go_to(c.target);
    EXPECT_FALSE(w->agent->is_target_reachable()) << c.what;
    const Vec2 end = w->agent->current_path().back();
    if (std::isnan(c.end.x)) {
      EXPECT_TRUE(s.nav.map().is_walkable(end)) << c.what << ": ends at (" << end.x << ", " << end.y << ")";
      EXPECT_LT(end.distance_to(c.target), 50 + SplitRoom::kMargin + 32) << c.what << ": beside the wall";
    } else {
      EXPECT_NEAR(end.x, c.end.x, 1e-9) << c.what;
      EXPECT_NEAR(end.y, c.end.y, 1e-9) << c.what;
    }
    for (int i = 0; i < 1200 && !w->agent->is_navigation_finished(); ++i) s.frames();
    EXPECT_TRUE(w->agent->is_navigation_finished()) << c.what << ": it arrives where the path ends";
    EXPECT_DOUBLE_EQ(w->agent->distance_to_target(), w->position().distance_to(c.target)) << c.what;
    w->queue_free();
    s.frames();
  }
}

TEST(NavPath, FinishedWithinTheDesiredDistances) {
  Scene s;
  struct Case {
    std::string what;
    double distance;
    bool finished;
  };
  const std::vector<Case> cases = {
      {"on the target", 0.0, true},
      {"just inside", 9.99, true},
      {"at the distance", 10.0, true},
      {"just outside", 10.01, false},
  };
  for (const Case& c : cases) {
    Walker* w = walker(s, {0, 0});
    w->agent->set_target_desired_distance(10.0);
    w->go_to({c.distance, 0});
    EXPECT_EQ(w->agent->is_navigation_finished(), c.finished) << c.what;
    w->queue_free();
    s.frames();
  }
  // No target yet: finished, and the next position is where the agent stands.
  Walker* idle = walker(s, {40, 50});
  EXPECT_TRUE(idle->agent->is_navigation_finished());
  EXPECT_EQ(idle->agent->get_next_path_position(), (Vec2{40, 50}));
}

TEST(NavPath, CornersPassWithinPathDesiredDistanceAndTheEndNeedsTargetDistance) {
  SplitRoom s;
  Walker* w = walker(s, {200, 800});
  w->drive = false;
  w->agent->set_path_desired_distance(20.0);
  w->go_to({800, 800});
  w->agent->get_next_path_position();
  const std::vector<Vec2> path = w->agent->current_path();
  ASSERT_GE(path.size(), 2u);
  // 25 px short of the first corner it still heads for it; at 15 px it heads for the next.
  const Vec2 corner = path[0];
  const Vec2 back = (Vec2{200, 800} - corner).normalized();
  w->set_position(corner + back * 25.0);
  EXPECT_EQ(w->agent->get_next_path_position(), corner);
  w->set_position(corner + back * 15.0);
  EXPECT_EQ(w->agent->get_next_path_position(), path[1]);
  EXPECT_FALSE(w->agent->is_navigation_finished()) << "near a corner is not near the end";
}

TEST(NavPath, RemadeWhenTheTargetMovesFarTheAgentStraysOrTheMapChanges) {
  SplitRoom s;
  Walker* w = walker(s, {200, 800});
  w->drive = false;
  w->go_to({800, 800});
  w->agent->get_next_path_position();
  ASSERT_GE(w->agent->current_path().size(), 2u);

  // A small move of the target keeps the corners and only moves the end.
  const std::vector<Vec2> before = w->agent->current_path();
  w->go_to({810, 805});
  w->agent->get_next_path_position();
  std::vector<Vec2> kept = before;
  kept.back() = {810, 805};
  EXPECT_EQ(w->agent->current_path(), kept);

  // The target crosses to the walker's side: a straight path now.
  w->go_to({200, 400});
  EXPECT_EQ(w->agent->get_next_path_position(), (Vec2{200, 400}));

  // Back to the far side, then the walker is pushed (teleported) past the wall: the old
  // corners are left behind.
  w->go_to({800, 800});
  w->agent->get_next_path_position();
  ASSERT_GE(w->agent->current_path().size(), 2u);
  w->set_position({700, 500});
  EXPECT_EQ(w->agent->get_next_path_position(), (Vec2{800, 800}));

  // The wall goes: the way from the left half is straight.
  w->set_position({200, 800});
  w->agent->get_next_path_position();
  ASSERT_GE(w->agent->current_path().size(), 2u);
  s.nav.map().remove_obstacle(s.wall_id);
  EXPECT_EQ(w->agent->get_next_path_position(), (Vec2{800, 800}));
}

TEST(NavPath, AWalledOffTargetIsUnreachableAndThePathEndsNearestToIt) {
  Scene s;
  s.nav.map().configure({.bounds = {{0, 0}, {1000, 1000}}, .cell_size = 32, .obstacle_margin = 0});
  // A closed box of four walls around (700, 500).
  s.nav.map().add_obstacle(Rect2{{600, 400}, {200, 20}});
  s.nav.map().add_obstacle(Rect2{{600, 580}, {200, 20}});
  s.nav.map().add_obstacle(Rect2{{600, 400}, {20, 200}});
  s.nav.map().add_obstacle(Rect2{{780, 400}, {20, 200}});
  Walker* w = walker(s, {100, 500});
  w->go_to({700, 500});
  EXPECT_FALSE(w->agent->is_target_reachable());
  const Vec2 end = w->agent->current_path().back();
  EXPECT_FALSE((Rect2{{600, 400}, {200, 200}}.has_point(end))) << "(" << end.x << ", " << end.y << ")";
  EXPECT_LT(end.distance_to({700, 500}), 100 + 32) << "just outside the box";
}

TEST(NavPath, BadRegionsAndObstaclesAreRefusedWithALogLine) {
  Scene s;
  log::Capture cap;
  NavGrid& map = s.nav.map();
  EXPECT_FALSE(map.configure({.bounds = {{0, 0}, {0, 100}}}));
  EXPECT_FALSE(map.configure({.bounds = {{0, 0}, {100, std::nan("")}}}));
  EXPECT_FALSE(map.configure({.bounds = {{0, 0}, {100, 100}}, .cell_size = 0}));
  EXPECT_FALSE(map.configure({.bounds = {{0, 0}, {100, 100}}, .obstacle_margin = -1}));
  EXPECT_FALSE(map.has_region());
  EXPECT_EQ(map.add_obstacle(Rect2{{0, 0}, {-5, 10}}), 0);
  const Vec2 one[] = {{1, 1}};
  EXPECT_EQ(map.add_obstacle(one), 0);
  EXPECT_EQ(cap.count("USER ERROR"), 6);
  // A grid too fine for its region coarsens instead of taking all memory.
  EXPECT_TRUE(map.configure({.bounds = {{0, 0}, {100000, 100000}}, .cell_size = 1}));
  EXPECT_GT(map.region().cell_size, 90.0);
  EXPECT_EQ(cap.count("USER WARNING"), 1);
}

}  // namespace
