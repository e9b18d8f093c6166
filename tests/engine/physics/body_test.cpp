/*
 * Runs a character body into static walls and other characters and checks where it stops, which
 * contacts it reports and what velocity is left. Most tests hand the body to walk(), whose node
 * sets the velocity and slides once per physics step, so s.frames(n) takes it through n steps of
 * 1/60 s; the rest call move_and_collide, test_move or move_and_slide themselves. Resting places
 * follow from the wall's face, the body's half extent and the safe margin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

// Walks a body every physics step the way a hero's physics hook does: the wanted
// velocity is set again each step, then the body slides.
class Walker : public Node {
 public:
  CharacterBody2D* body = nullptr;
  Vec2 wanted;
  // Optional; runs right after the slide, so it sees the contacts of this very step.
  std::function<void()> after;
  void _physics_process(double delta) override {
    // move_and_slide takes the push into a wall out of the velocity, so without this line the body
    // would stop pressing against the wall after the first contact.
    body->set_velocity(wanted);
    body->move_and_slide(delta);
    if (after) after();
  }
};

Walker* walk(Scene& s, CharacterBody2D* b, Vec2 velocity) {
  auto* w = s.room->make_child<Walker>();
  w->body = b;
  w->wanted = velocity;
  return w;
}

// Compares the two shapes by their current global transforms without asking the physics world, so
// the answer holds even before the first step.
bool overlaps_now(CollisionObject2D* a, CollisionObject2D* b) {
  CollisionShape2D* sa = shape_of(a);
  CollisionShape2D* sb = shape_of(b);
  return Shape2D::overlaps(sa->shape(), sa->get_global_transform(), sb->shape(), sb->get_global_transform());
}

// The gap a body at rest keeps from a wall: a circle of radius 10 over a floor at y = 90 stops at
// 80 - kMargin.
constexpr double kMargin = PhysicsBody2D::kDefaultSafeMargin;

TEST(CharacterBody, SlidesAlongAWallAndReportsTheContact) {
  struct Case {
    std::string what;
    Shape2D shape;
    // From the centre to the lowest point; the capsule's 40 is its full height, caps included,
    // hence 20.
    double half_height;
  };
  const std::vector<Case> cases = {
      {"circle", CircleShape2D{10}, 10},
      {"rect", RectangleShape2D{{20, 20}}, 10},
      {"capsule", CapsuleShape2D{10, 40}, 20},
  };
  for (const Case& c : cases) {
    Scene s;
    StaticBody2D* floor = s.wall("Floor", {0, 100}, RectangleShape2D{{2000, 20}});  // top at y = 90
    CharacterBody2D* b = s.body("Hero", {0, 0}, c.shape);
    walk(s, b, {120, 600});  // 2 px right and 10 px down a step
    // The circle needs 8 steps for the 80 px down and slides for the rest; x gains 2 px in all 30,
    // giving 60.
    s.frames(30);
    EXPECT_NEAR(b->position().y, 90 - c.half_height - kMargin, 1e-3) << c.what;
    EXPECT_NEAR(b->position().x, 60.0, 1e-6) << c.what << ": sliding keeps the along-wall part";
    EXPECT_EQ(b->velocity(), (Vec2{120, 0})) << c.what << ": the push into the wall is gone";
    EXPECT_TRUE(b->is_on_wall()) << c.what;
    EXPECT_FALSE(b->is_on_floor()) << c.what << ": floating mode knows no floor";
    ASSERT_EQ(b->get_slide_collision_count(), 1) << c.what;
    KinematicCollision2D k = b->get_slide_collision(0);
    EXPECT_EQ(k.get_collider(), floor) << c.what;
    EXPECT_EQ(k.collider_shape, 0) << c.what;
    EXPECT_NEAR(k.normal.x, 0.0, 1e-9) << c.what;
    EXPECT_NEAR(k.normal.y, -1.0, 1e-9) << c.what;
    EXPECT_NEAR(k.position.y, 90.0, 1e-6) << c.what;
    EXPECT_NEAR(k.get_angle(), 0.0, 1e-6) << c.what;
    ASSERT_TRUE(b->get_last_slide_collision().has_value()) << c.what;
    EXPECT_EQ(b->get_last_slide_collision()->get_collider(), floor) << c.what;
    // Real velocity is the distance covered over time: 2 px in 1/60 s is 120, and y is 0 although
    // 600 was asked for.
    EXPECT_NEAR(b->get_real_velocity().x, 120.0, 1e-6) << c.what;
    EXPECT_NEAR(b->get_real_velocity().y, 0.0, 1e-6) << c.what;
  }
}

TEST(CharacterBody, StopsInACornerWithBothWallsReported) {
  Scene s;
  StaticBody2D* floor = s.wall("Floor", {0, 100}, RectangleShape2D{{2000, 20}});
  StaticBody2D* side = s.wall("Side", {100, 0}, RectangleShape2D{{20, 2000}});  // left face at x = 90
  CharacterBody2D* b = s.body("Hero", {0, 0});
  std::set<Node*> touched;
  Walker* w = walk(s, b, {600, 600});
  // Gathers colliders over all steps, while the count checked at the end belongs to the last slide
  // alone.
  w->after = [&] {
    for (int i = 0; i < b->get_slide_collision_count(); ++i) touched.insert(b->get_slide_collision(i).get_collider());
  };
  s.frames(30);
  EXPECT_NEAR(b->position().x, 80 - kMargin, 1e-3);
  EXPECT_NEAR(b->position().y, 80 - kMargin, 1e-3);
  EXPECT_EQ(touched, (std::set<Node*>{floor, side}));
  EXPECT_LT(b->velocity().length(), 1e-6) << "pressed into both walls, nothing is left to slide";
  EXPECT_EQ(b->get_slide_collision_count(), 2);
  EXPECT_LT(b->get_real_velocity().length(), 1e-6);
}

// 2000 px/s is 33 px a step; the body is 20 px across and some walls are 2 px thin.
TEST(CharacterBody, NeverTunnelsThroughAWall) {
  struct WallCase {
    std::string what;
    Shape2D shape;
    double rotation_deg;
  };
  struct BodyCase {
    std::string what;
    Shape2D shape;
  };
  // In 40 steps the body covers at most 1333 px, less than the 2000 px from the slanted wall's
  // middle to its ends, so it cannot get round it.
  const std::vector<WallCase> walls = {
      {"thin rect", RectangleShape2D{{2, 400}}, 0},
      {"segment", SegmentShape2D{{0, -200}, {0, 200}}, 0},
      {"slanted thin rect", RectangleShape2D{{2, 4000}}, 20},
      {"post", CircleShape2D{4}, 0},
      {"wedge", ConvexPolygonShape2D{{{0, -200}, {30, 0}, {0, 200}}}, 0},
  };
  const std::vector<BodyCase> bodies = {
      {"circle", CircleShape2D{10}},
      {"rect", RectangleShape2D{{20, 20}}},
      {"capsule", CapsuleShape2D{10, 30}},
  };
  for (const WallCase& wc : walls) {
    for (const BodyCase& bc : bodies) {
      std::string what = bc.what + " into " + wc.what;
      Scene s;
      StaticBody2D* wall = s.wall("Wall", {300, 0}, wc.shape);
      wall->set_rotation_degrees(wc.rotation_deg);
      CharacterBody2D* b = s.body("Hero", {0, 0}, bc.shape);
      walk(s, b, {2000, 0});
      // Through means ending up beyond the wall's own line (its local y axis).
      const Transform2D wt = wall->get_global_transform();
      // Signed distance of the body's centre from the wall's line; it starts at -300 for an
      // upright wall and must not turn positive.
      auto far_side = [&] { return (b->position() - wt.origin).dot(wt.x.normalized()) > 0.0; };
      bool ever_through = false, ever_overlapping = false;
      for (int f = 0; f < 40; ++f) {
        s.frames(1);
        ever_through |= far_side();
        ever_overlapping |= overlaps_now(b, wall);
      }
      EXPECT_FALSE(ever_through) << what;
      EXPECT_FALSE(ever_overlapping) << what;
      EXPECT_GT(b->position().x, 250) << what << ": it did reach the wall";
      if (wc.rotation_deg == 0) {
        EXPECT_LT(std::abs(b->position().y), 1e-6) << what << ": head-on, nothing to slide along";
      }
    }
  }
}

TEST(CharacterBody, MoveAndCollideStopsAtTheFirstContact) {
  Scene s;
  StaticBody2D* near_post = s.wall("Near", {100, 0}, CircleShape2D{10});
  s.wall("Far", {200, 0}, CircleShape2D{10});
  CharacterBody2D* b = s.body("Hero", {0, 0});

  // The near post stops the body's centre at 100 - 10 - 10 = 80, so about 220 px of the 300 stay
  // in the remainder.
  std::optional<KinematicCollision2D> c = b->move_and_collide({300, 0}, true);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(b->position(), Vec2{}) << "test_only moves nothing";
  EXPECT_EQ(c->get_collider(), near_post);
  EXPECT_NEAR(c->travel.x, 80 - kMargin, 1e-3);
  EXPECT_NEAR(c->travel.x + c->remainder.x, 300, 1e-9);
  EXPECT_NEAR(c->position.x, 90, 1e-3);
  EXPECT_NEAR(c->normal.x, -1, 1e-9);

  c = b->move_and_collide({300, 0});
  ASSERT_TRUE(c.has_value());
  EXPECT_NEAR(b->position().x, 80 - kMargin, 1e-3);
  KinematicCollision2D probe;
  // Starts from the given transform, not from the body's place: from x = 150 the far post is met
  // after 30 px, while 100 px down the body passes between the posts.
  EXPECT_TRUE(b->test_move(Transform2D::translation({150, 0}), {100, 0}, &probe));
  EXPECT_EQ(probe.get_collider(), s.room->get_node("Far"));
  EXPECT_FALSE(b->test_move(Transform2D::translation({150, 0}), {0, 100}));

  // A free motion lands exactly where it was sent, also under a moved parent.
  auto* lane = s.room->make_child<Node2D>("Lane");
  lane->set_position({1000.5, 2000.25});
  CharacterBody2D* runner = s.body("Runner", {0.1, 0.7}, CircleShape2D{10}, lane);
  Vec2 step = Vec2{123.4, -56.7} * (1.0 / 60.0);
  EXPECT_FALSE(runner->move_and_collide(step).has_value());
  // A detour through global coordinates, 1000.5 + 0.1 and back, could change the last bits and
  // fail this comparison.
  EXPECT_EQ(runner->position(), (Vec2{0.1, 0.7} + step));
}

TEST(CharacterBody, OtherCharactersBlockByMaskUnlessExcepted) {
  struct Case {
    std::string what;
    uint32_t mover_mask;
    bool exception;
    bool blocked;
  };
  const std::vector<Case> cases = {
      {"in the mask", 1, false, true},
      {"not in the mask", 2, false, false},
      {"excepted", 1, true, false},
  };
  for (const Case& c : cases) {
    Scene s;
    CharacterBody2D* mover = s.body("Mover", {0, 0});
    CharacterBody2D* other = s.body("Other", {100, 0});
    // Only the mover's mask varies; the other body keeps its defaults, so in these cases blocking
    // is decided on the moving side.
    mover->set_collision_mask(c.mover_mask);
    if (c.exception) mover->add_collision_exception_with(other);
    walk(s, mover, {600, 0});
    s.frames(20);
    if (c.blocked) {
      EXPECT_NEAR(mover->position().x, 80 - kMargin, 1e-3) << c.what;
      std::optional<KinematicCollision2D> last = mover->get_last_slide_collision();
      ASSERT_TRUE(last.has_value()) << c.what;
      EXPECT_EQ(last->get_collider(), other) << c.what;
    } else {
      EXPECT_NEAR(mover->position().x, 200, 1e-6) << c.what;
    }
    EXPECT_EQ(other->position(), (Vec2{100, 0})) << c.what << ": bodies are never pushed";
  }
}

TEST(CharacterBody, PushedOutOfAWallItStartsIn) {
  Scene s;
  s.wall("Floor", {0, 100}, RectangleShape2D{{2000, 20}});  // top at 90
  CharacterBody2D* b = s.body("Hero", {0, 85});           // 5 px deep
  EXPECT_TRUE(overlaps_now(b, s.room->get_node_as<CollisionObject2D>("Floor")));
  // With no velocity, the whole shift of about 5 px is the push out, and it follows the floor's
  // normal, so x stays 0.
  b->set_velocity({});
  b->move_and_slide(1.0 / 60.0);
  EXPECT_NEAR(b->position().y, 80 - kMargin, 1e-6);
  EXPECT_EQ(b->position().x, 0.0);
}

TEST(CharacterBody, SlidesAlongASlantedWall) {
  Scene s;
  // A wall along the line y = x (its face towards the upper right).
  StaticBody2D* ramp = s.wall("Ramp", {0, 0}, SegmentShape2D{{-500, -500}, {500, 500}});
  CharacterBody2D* b = s.body("Hero", {40, 0});
  Node* last_hit = nullptr;
  Walker* w = walk(s, b, {-600, 0});  // straight left into the slant
  w->after = [&] {
    // Keeps the latest collider, because the first steps have no contact and return nothing.
    if (auto c = b->get_last_slide_collision()) last_hit = c->get_collider();
  };
  s.frames(30);
  // It ends against the wall and has moved along it (down and left), not through it.
  double gap = (b->position().x - b->position().y) / std::sqrt(2.0);
  EXPECT_NEAR(gap, 10 + kMargin, 1e-3);
  // Each full sliding step moves it by (-5, -5), half of the 10 px sent left on each axis; with
  // contact in the third step, y ends near -137.
  EXPECT_LT(b->position().y, -20);
  EXPECT_EQ(last_hit, ramp);
  EXPECT_GT(b->velocity().length(), 1.0) << "an oblique push keeps its along-wall part";
}

TEST(CharacterBody, OutsideATreeMovesFreely) {
  // There is no Scene here, so no physics world to sweep against: the move is 60 px/s * 0.5 s = 30
  // px and reports no contact.
  CharacterBody2D b("Loose");
  b.make_child<CollisionShape2D>("Shape", CircleShape2D{10});
  b.set_velocity({60, 0});
  EXPECT_FALSE(b.move_and_slide(0.5));
  EXPECT_EQ(b.position(), (Vec2{30, 0}));
}

}  // namespace
