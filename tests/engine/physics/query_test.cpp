/*
 * Asks a physics world what a ray, a shape or a point meets and compares the answers, mostly by
 * node name. Queries on s.world follow directly after the objects are placed, with no frame in
 * between, while the RayCast2D node gets its result from a physics step or from
 * force_raycast_update(). Each test builds its own scene, and expected hit points are a shape's
 * near edge on the ray.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

// Keeps the order of the results, so comparing with a list checks the order too.
std::vector<std::string> names(const std::vector<ShapeResult>& rs) {
  std::vector<std::string> out;
  for (const ShapeResult& r : rs) out.push_back(r.get_collider() ? r.get_collider()->name() : "null");
  return out;
}

// "none" stands both for no hit and for a hit whose collider is gone.
std::string hit_name(const std::optional<RayResult>& r) { return r && r->get_collider() ? r->get_collider()->name() : "none"; }

// Along the ray from (0, 0) to (500, 0): an area at 50, bodies at 100 (layer 2), 200 and
// 300 (made first, so ids do not follow distance).
struct Lane : Scene {
  Area2D* mist = nullptr;
  StaticBody2D *b100 = nullptr, *b200 = nullptr, *b300 = nullptr;
  Lane() {
    b300 = wall("B300", {300, 0}, RectangleShape2D{{20, 20}});
    b200 = wall("B200", {200, 0}, CircleShape2D{10});
    b100 = wall("B100", {100, 0}, CircleShape2D{10});
    // The argument is a bit mask: 2 is layer 2 alone, which a query mask of 1 passes over.
    b100->set_collision_layer(2);
    mist = area("Mist", {50, 0}, CircleShape2D{10});
  }
};

TEST(RayQuery, NearestObjectRespectingMasksKindsAndExclusions) {
  Lane s;
  struct Case {
    std::string what;
    uint32_t mask;
    ExcludeList exclude;
    bool areas, bodies;
    std::string want;
    double x;
  };
  // The last number is where the ray enters the shape, its centre minus 10: 90 for B100, 40 for
  // Mist. The exclude lists hold node pointers, so the lane has to be built first.
  const std::vector<Case> cases = {
      {"everything", UINT32_MAX, {}, false, true, "B100", 90},
      {"layer 1 only", 1, {}, false, true, "B200", 190},
      {"excluding the nearest two", UINT32_MAX, {s.b100, s.b200}, false, true, "B300", 290},
      {"areas too", UINT32_MAX, {}, true, true, "Mist", 40},
      {"areas only", UINT32_MAX, {}, true, false, "Mist", 40},
      {"nothing matches", 4, {}, true, true, "none", 0},
  };
  for (const Case& c : cases) {
    auto hit = s.world.intersect_ray({0, 0}, {500, 0}, c.mask, c.exclude, c.areas, c.bodies);
    EXPECT_EQ(hit_name(hit), c.want) << c.what;
    if (!hit) continue;
    EXPECT_NEAR(hit->position.x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(hit->position.y, 0, 1e-9) << c.what;
    EXPECT_NEAR(hit->normal.x, -1, 1e-9) << c.what;
    EXPECT_EQ(hit->shape, 0) << c.what;
  }
  EXPECT_EQ(hit_name(s.world.intersect_ray({500, 0}, {0, 0})), "B300") << "from the other end";
  // Ends 5 px before B100's edge at 90; it does cross Mist from 40 to 60, but areas are left out
  // by default.
  EXPECT_EQ(hit_name(s.world.intersect_ray({0, 0}, {85, 0})), "none") << "too short";
  EXPECT_EQ(hit_name(s.world.intersect_ray({200, 0}, {500, 0})), "B300") << "a start inside is not a hit";
  auto inside = s.world.intersect_ray({200, 0}, {500, 0}, UINT32_MAX, {}, false, true, true);
  EXPECT_EQ(hit_name(inside), "B200");
}

TEST(RayQuery, LongRaysAndHugeShapes) {
  Scene s;
  s.wall("Far", {5000, 3000}, CircleShape2D{20});
  s.wall("Border", {0, 0}, SegmentShape2D{{-100000, 20000}, {100000, 20000}});  // too wide for the grid's cells
  auto hit = s.world.intersect_ray({0, 0}, {10000, 6000});
  EXPECT_EQ(hit_name(hit), "Far");
  hit = s.world.intersect_ray({0, 0}, {0, 50000});
  EXPECT_EQ(hit_name(hit), "Border");
  EXPECT_NEAR(hit->position.y, 20000, 1e-6);
}

TEST(RayCastNode, CastsEachStepFromItsOwnTransform) {
  Scene s;
  CharacterBody2D* hero = s.body("Hero", {0, 0});
  auto* ray = hero->make_child<RayCast2D>("Eye");
  // Given in the ray's own space, so it turns with the hero.
  ray->set_target_position({300, 0});
  StaticBody2D* wall = s.wall("Wall", {200, 0}, RectangleShape2D{{20, 400}});
  s.frames(1);
  ASSERT_TRUE(ray->is_colliding()) << "the hero under the ray is skipped";
  EXPECT_EQ(ray->get_collider(), wall);
  EXPECT_NEAR(ray->get_collision_point().x, 190, 1e-9);
  EXPECT_NEAR(ray->get_collision_normal().x, -1, 1e-9);
  EXPECT_EQ(ray->get_collider_shape(), 0);

  hero->set_rotation_degrees(90);  // the ray now points down, away from the wall
  s.frames(1);
  EXPECT_FALSE(ray->is_colliding());

  hero->set_rotation(0);
  ray->add_exception(wall);
  // Casts at once, with no physics step, so the new exception already counts.
  ray->force_raycast_update();
  EXPECT_FALSE(ray->is_colliding()) << "exceptions are skipped";
  ray->remove_exception(wall);
  ray->set_collision_mask(2);
  ray->force_raycast_update();
  EXPECT_FALSE(ray->is_colliding()) << "the wall is not on layer 2";
  // Takes a layer number, not a mask: layer 1 is added to the mask of 2 set above, making 3.
  ray->set_collision_mask_value(1, true);
  ray->force_raycast_update();
  EXPECT_TRUE(ray->is_colliding());

  ray->set_enabled(false);
  EXPECT_FALSE(ray->is_colliding());
  wall->set_position({100, 0});
  s.frames(2);
  EXPECT_FALSE(ray->is_colliding()) << "a disabled ray is not cast";
  ray->set_enabled(true);
  s.frames(1);
  EXPECT_NEAR(ray->get_collision_point().x, 90, 1e-9) << "sees the wall where the step began";

  // remove_child hands back ownership and reset() destroys the wall at once; no step runs before
  // the checks, so the ray cannot rely on a new cast to forget it.
  s.room->remove_child(wall).reset();
  EXPECT_FALSE(ray->is_colliding()) << "a freed collider is not reported";
  EXPECT_EQ(ray->get_collider(), nullptr);
}

TEST(ShapeQuery, AllMonstersWithinRange) {
  Scene s;
  // Monsters on a 100 px grid, radius 20; two of them not on the monster layer.
  std::vector<std::string> want;
  // 7 by 7, from -300 to 300 on both axes; m24 is at (0, 0) and m25 at (100, 0), so only their
  // layer keeps them out.
  for (int i = 0; i < 49; ++i) {
    Vec2 p{(i % 7) * 100.0 - 300, (i / 7) * 100.0 - 300};
    CharacterBody2D* m = s.body("m" + std::to_string(i), p, CircleShape2D{20});
    m->set_collision_layer(i == 24 || i == 25 ? 8 : 4);
    // Circles overlap when their centres are within the sum of the radii: (300, 100) at 316 px is
    // in, (300, 200) at 361 px is out.
    if (p.length() <= 300 + 20 && i != 24 && i != 25) want.push_back(m->name());
  }
  s.area("Aura", {0, 0}, CircleShape2D{500})->set_collision_layer(4);  // an area: not asked for
  auto found = s.world.intersect_shape(CircleShape2D{300}, Transform2D::translation({0, 0}), 4);
  EXPECT_EQ(names(found), want) << "by id, bodies only";
  auto first3 = s.world.intersect_shape(CircleShape2D{300}, Transform2D::translation({0, 0}), 4, {}, false, true, 3);
  EXPECT_EQ(names(first3), (std::vector<std::string>{want[0], want[1], want[2]}));
  auto with_areas = s.world.intersect_shape(CircleShape2D{300}, {}, 4, {}, true, true);
  EXPECT_EQ(with_areas.size(), want.size() + 1);
}

TEST(ShapeQuery, PointsAndObjectsWithSeveralShapes) {
  Scene s;
  StaticBody2D* l_shape = s.wall("L", {0, 0}, RectangleShape2D{{100, 20}});
  auto* leg = l_shape->make_child<CollisionShape2D>("Leg", RectangleShape2D{{20, 100}});
  // The bar covers x -50 to 50 and y -10 to 10, the leg x -50 to -30 and y -10 to 90.
  leg->set_position({-40, 40});
  Area2D* zone = s.area("Zone", {0, 0}, CircleShape2D{15});
  EXPECT_EQ(names(s.world.intersect_point({-40, 60})), (std::vector<std::string>{"L"}));
  EXPECT_EQ(names(s.world.intersect_point({0, 0})), (std::vector<std::string>{"L"}));
  EXPECT_EQ(names(s.world.intersect_point({0, 0}, UINT32_MAX, {}, true)), (std::vector<std::string>{"L", "Zone"}));
  // Inside the box around both shapes but in neither of them.
  EXPECT_TRUE(s.world.intersect_point({40, 60}).empty());
  auto both = s.world.intersect_shape(RectangleShape2D{{200, 200}}, {});
  ASSERT_EQ(both.size(), 1u) << "one result per object";
  EXPECT_EQ(both[0].shape, 0);
  // Takes effect for the next query without a physics step; the point lies in the leg alone.
  leg->set_disabled(true);
  EXPECT_TRUE(s.world.intersect_point({-40, 60}).empty());
  (void)zone;
}

}  // namespace
