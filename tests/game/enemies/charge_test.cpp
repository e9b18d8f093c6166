// The chargers: the gate of a charge (cooldown and range, both strict), the wind-up that
// holds the monster still, the dash that ends at 500 px or at a wall, and 1208's swing that
// never overlaps a charge.
#include <gtest/gtest.h>

#include "engine/bt/behavior_tree.h"
#include "engine/core/clock.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/collision_layers.h"
#include "game/enemies/behaviors/charge/charge_leaves.h"
#include "game/enemies/enemy_1208.h"
#include "game/enemies/enemy_fixture.h"

namespace enemy_test {
namespace {

using kel::ChargeAction;
using kel::Enemy;

class ChargeTest : public EnemyFixture {
 protected:
  ChargeAction* leaf(Enemy* e) {
    return e->behavior_tree()->get_node_as<ChargeAction>("charge/charge_sequence/charge_action");
  }
  kel::CheckAttack* gate(Enemy* e) {
    return e->behavior_tree()->get_node_as<kel::CheckAttack>("charge/charge_sequence/check_attack");
  }
  // Runs until the leaf has started a charge (at most `limit` seconds); its start point.
  eng::Vec2 until_charge(Enemy* e, double limit = 8.0) {
    for (int i = 0; i < limit * 60 && !leaf(e)->started; ++i) frame();
    EXPECT_TRUE(leaf(e)->started);
    return e->global_position();
  }
  void wall_at(double y) {
    auto wall = std::make_unique<eng::StaticBody2D>("WallSouth");
    wall->set_collision_layer(kel::CollisionLayer::WALL);
    wall->make_child<eng::CollisionShape2D>("Shape", eng::RectangleShape2D{{600, 40}});
    wall->set_position({0, y});
    room->add_child(std::move(wall));
  }
};

TEST_F(ChargeTest, AChargeNeedsTheHeroStrictlyNearerThanItsRangeAndItsCooldownStrictlyPast) {
  struct Case {
    double distance;
    double since_ms;
    bool passes;
  } cases[] = {{799, 5001, true}, {800, 5001, false}, {799, 5000, false}, {300, 9000, true}};
  for (std::int64_t id : {1106, 1208}) {
    Enemy* e = roster(id, args(0, 0), {0, 0});
    frame();
    eng::Blackboard bb;
    for (const Case& c : cases) {
      e->set_global_position({0, c.distance});
      bb.set(kel::kFireTime, static_cast<double>(eng::clock().ticks_msec()) - c.since_ms);
      EXPECT_EQ(gate(e)->tick(e, bb) == eng::BtStatus::SUCCESS, c.passes)
          << id << " " << c.distance << " " << c.since_ms;
    }
    // The first check starts the clock.
    eng::Blackboard fresh;
    EXPECT_EQ(gate(e)->tick(e, fresh), eng::BtStatus::FAILURE);
    EXPECT_EQ(fresh.get<double>(kel::kFireTime, 0.0), static_cast<double>(eng::clock().ticks_msec()));
    e->queue_free();
    frame();
  }
}

TEST_F(ChargeTest, TheMonsterWindsUpStandingThenDashesAtMost500PxOrToAWall) {
  struct Case {
    std::int64_t id;
    double windup_s;
    bool wall;
  } cases[] = {{1106, 1.5, false}, {1208, 1.6, false}, {1106, 1.5, true}, {1208, 1.6, true}};
  for (const Case& c : cases) {
    // Slow walkers, so that the dash (5 x the speed) is measured well within a tick.
    Enemy* e = roster(c.id, args(40, 40), {0, 700});
    if (c.wall) wall_at(250);
    const eng::Vec2 start = until_charge(e);
    seconds(c.windup_s - 0.15);
    EXPECT_LT(e->global_position().distance_to(start), 1.0) << c.id << " stands while winding up";
    EXPECT_FALSE(leaf(e)->dashing()) << c.id << " " << c.wall;
    seconds(0.3);
    ASSERT_TRUE(leaf(e)->dashing()) << c.id;
    EXPECT_EQ(e->const_speed, 200.0) << "5 x the entry speed";
    const eng::Vec2 from = leaf(e)->dash_start();
    for (int i = 0; i < 600 && leaf(e)->dashing(); ++i) frame();
    ASSERT_FALSE(leaf(e)->dashing()) << c.id;
    const double run = e->global_position().distance_to(from);
    if (c.wall) {
      EXPECT_LT(run, 300.0) << c.id << " stopped at the wall";
    } else {
      EXPECT_GE(run, 500.0) << c.id;
      EXPECT_LT(run, 500.0 + 200.0 * 0.2 + 1) << c.id << " within one tick of 500 px";
    }
    EXPECT_EQ(e->const_speed, 40.0) << "back to the entry speed";
    frame(30);
    EXPECT_FALSE(e->_move_locked) << "walking again after move_to_player";
    e->queue_free();
    for (const auto& n : room->children()) {
      if (n->name() == "WallSouth") n->queue_free();
    }
    seconds(0.5);
  }
}

TEST_F(ChargeTest, ALaterChargeWindsUpForTheWholeTimeAgain) {
  Enemy* e = roster(1106, args(40, 40), {0, 700});
  until_charge(e);
  for (int i = 0; i < 600 && !leaf(e)->impacted; ++i) frame();
  // Keep it in range for the next one.
  e->set_global_position({0, 600});
  const eng::Vec2 second = until_charge(e, 7.0);
  seconds(1.3);
  EXPECT_FALSE(leaf(e)->dashing());
  EXPECT_LT(e->global_position().distance_to(second), 1.0);
  seconds(0.3);
  EXPECT_TRUE(leaf(e)->dashing());
}

TEST_F(ChargeTest, The1208NeverSwingsDuringAChargeNorChargesDuringASwing) {
  auto* e = static_cast<kel::Enemy1208*>(roster(1208, args(40, 40), {0, 700}));
  until_charge(e);
  EXPECT_FALSE(e->can_attack);
  // A swing asked for during the charge is handed straight back.
  e->attack_logic->_is_fire = true;
  e->animate_fire();
  EXPECT_FALSE(e->attack_logic->is_firing());
  EXPECT_TRUE(e->weapon().hitbox()->disabled());

  // And a swing in progress holds the charge back.
  e->attack_logic->_is_fire = true;
  eng::Blackboard bb;
  bb.set(kel::kFireTime, 1.0);
  e->set_global_position({0, 300});
  EXPECT_EQ(gate(e)->tick(e, bb), eng::BtStatus::FAILURE);
  e->attack_logic->_is_fire = false;
  EXPECT_EQ(gate(e)->tick(e, bb), eng::BtStatus::SUCCESS);
}

}  // namespace
}  // namespace enemy_test
