// Move and attack logics and the shared tree leaves: when an attack may start (initial
// wait, cooldown, the band's edges), the warning edges, the whole-number tests, where the
// move logics head, and the cooldown leaves on a blackboard.
#include <gtest/gtest.h>

#include "engine/bt/behavior_tree.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "game/enemies/behaviors/common/leaves.h"
#include "game/enemies/enemy_fixture.h"

namespace enemy_test {
namespace {

using kel::AttackLogic;
using kel::MovingLogic;

class BehaviorsTest : public EnemyFixture {
 protected:
  // A monster standing still at `distance` px from the hero, its logics not ticking on
  // their own (tests tick the logic by hand).
  ProbeEnemy* still(double distance) {
    ProbeEnemy* e = probe(args(0, 0, "stand"), {distance, 0});
    e->set_physics_process(false);
    return e;
  }
};

// Wait and cooldown run one after the other, each rounded up to whole 0.2 s ticks: 0.4 s and then
// 0.2 s make 2 + 1 = 3 ticks. Without a wait, a cooldown of 1.0 s makes 5 ticks for the first
// attack and later ones alike.
TEST_F(BehaviorsTest, TheFirstAttackWaitsTheInitialWaitThenTheCooldownAndLaterOnesTheCooldown) {
  struct Case {
    double cooldown, wait;
    int first_tick;  // of 0.2 s ticks
    int later_ticks;
  } cases[] = {
      {2.5, 1.0, 18, 13},  // 5 ticks of wait, then 13 ticks until 2.5 s are gone
      {1.0, 0.0, 5, 5},
      {0.2, 0.4, 3, 1},
  };
  for (const Case& c : cases) {
    ProbeEnemy* e = still(100);
    frame();
    AttackLogic logic;
    logic.cooldown = c.cooldown;
    logic.fire_wait_time = c.wait;
    logic.init(e);
    int tick = 0;
    while (e->fires == 0 && tick < 100) {
      logic.physics_process(0.2);
      ++tick;
    }
    EXPECT_EQ(tick, c.first_tick) << c.cooldown << "/" << c.wait;
    EXPECT_TRUE(logic.is_firing());
    // This is 10 s of ticks, longer than any cooldown in the table. The next attack still needs
    // its full count, so the cooldown starts at animation_finished() and time spent attacking is
    // not credited.
    for (int i = 0; i < 50; ++i) logic.physics_process(0.2);
    EXPECT_EQ(e->fires, 1) << "no second attack before animation_finished";
    logic.animation_finished();
    int later = 0;
    while (e->fires == 1 && later < 100) {
      logic.physics_process(0.2);
      ++later;
    }
    EXPECT_EQ(later, c.later_ticks);
    e->queue_free();
    frame();
  }
}

// The distance is cut to whole pixels and both edges belong to the band: 300.7 becomes 300 and
// fires, 99.9 becomes 99 and falls short of 100, 100.5 becomes 100 and fires.
TEST_F(BehaviorsTest, TheBandCountsWholePixels) {
  struct Case {
    double distance, min, max;
    bool fires;
  } cases[] = {
      {300.7, 0, 300, true},   // counts as 300
      {301.2, 0, 300, false},  // counts as 301
      {99.9, 100, 300, false},
      {100.5, 100, 300, true},
      {0, 0, 300, true},
  };
  for (const Case& c : cases) {
    ProbeEnemy* e = still(c.distance);
    frame();
    AttackLogic logic;
    logic.cooldown = 0.2;
    logic.fire_range_min = c.min;
    logic.fire_range_max = c.max;
    logic.init(e);
    EXPECT_EQ(logic.in_fire_range(), c.fires) << c.distance;
    logic.physics_process(0.2);
    EXPECT_EQ(e->fires, c.fires ? 1 : 0) << c.distance;
    e->queue_free();
    frame();
  }
}

// The two bands are separate: at 400 px the monster is inside the warning range of 500 but outside
// the firing range of 100, so the warning can start without an attack.
TEST_F(BehaviorsTest, WarningEdgesAreFollowedDuringAttacksButNotDuringTheInitialWait) {
  ProbeEnemy* e = still(400);
  frame();
  kel::WarningAttack logic;
  logic.cooldown = 0.2;
  logic.fire_range_max = 100;
  logic.warning_range = 500;
  logic.fire_wait_time = 0.4;
  logic.init(e);
  logic.physics_process(0.2);
  EXPECT_EQ(e->warnings_started, 0) << "still waiting";
  logic.physics_process(0.2);
  logic.physics_process(0.2);
  EXPECT_EQ(e->warnings_started, 1);
  e->set_position({50, 0});  // into the band: it attacks
  logic.physics_process(0.2);
  EXPECT_EQ(e->fires, 1);
  // animation_finished() has not been called, so the attack is still on; the end of the warning
  // has to be noticed even then.
  e->set_position({900, 0});  // out of the warning band during the attack
  logic.physics_process(0.2);
  EXPECT_EQ(e->warnings_ended, 1);
  logic.physics_process(0.2);
  EXPECT_EQ(e->warnings_ended, 1) << "an edge is told once";
}

// After the cut the flag decides at an edge: 300.5 becomes 300, equals the upper bound and passes
// only when the bounds are included. Compared uncut, it would fail either way.
TEST_F(BehaviorsTest, IsBetweenCutsAllThreeNumbersTowardZero) {
  struct Case {
    double n, lo, hi;
    bool including, expected;
  } cases[] = {
      {299.9, 0, 300, true, true},   {300.5, 0, 300, false, false}, {300.5, 0, 300, true, true},
      {-0.5, 0, 10, false, false},   {0.5, 0, 10, true, true},      {10.9, 0, 10.9, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MovingLogic::is_between(c.n, c.lo, c.hi, c.including), c.expected) << c.n;
}

TEST_F(BehaviorsTest, APlainChaserStopsWithinTwentyPixelsOfTheHero) {
  for (auto [distance, moves] : {std::pair{15.0, false}, std::pair{25.0, true}}) {
    ProbeEnemy* e = still(distance);
    frame();
    MovingLogic logic;
    logic.init(e);
    const eng::Vec2 m = logic.get_movement();
    EXPECT_EQ(!m.is_zero_approx(), moves) << distance;
    if (moves) {
      // The movement is the whole way to the hero, not a unit vector: from x = 25 it is -25.
      EXPECT_NEAR(m.x, -distance, 1e-9);
    }
    logic.destroy();
    e->queue_free();
    frame();
  }
}

TEST_F(BehaviorsTest, KeepRangeHoldsItsTargetDownRightOfTheHero) {
  auto keep = std::make_unique<kel::MoveKeepRange>();
  keep->keep_min_range = 300;
  kel::MoveKeepRange* k = keep.get();
  ProbeEnemy* e = probe(args(100, 100), {800, 800}, std::move(keep));
  frame();
  seconds(0.6);
  // This is 300 px at 45 degrees from the hero at the origin: 300 / sqrt(2) = 212.13 on each axis,
  // with y growing downward.
  EXPECT_NEAR(k->target.x, 212.13, 0.01);
  EXPECT_NEAR(k->target.y, 212.13, 0.01);
  EXPECT_NEAR(e->navigation_agent()->target_position().x, 212.13, 0.01);
}

// The hero is only 25 px from the 1975 limit while the drawn radius is at least 300, so points
// well to the right or below land outside and are cut back to the limit exactly; `beyond` counts
// them by that equality. The draws are random, hence 60 of them.
TEST_F(BehaviorsTest, AroundRangeTargetsStayInsideTheBoundsWithTheHeroAtAnEdge) {
  hero->set_position({1950, 1950});  // the room's corner
  auto around = std::make_unique<kel::MoveAroundRange>();
  around->keep_range = 400;
  kel::MoveAroundRange* a = around.get();
  ProbeEnemy* e = probe(args(300, 300), {1500, 1500}, std::move(around));
  frame();
  EXPECT_GE(a->_actual, 300);
  EXPECT_LE(a->_actual, 500);
  int beyond = 0;
  for (int i = 0; i < 60; ++i) {
    a->before_movement();
    EXPECT_LE(a->_current_target.x, e->_max_pos.x);
    EXPECT_LE(a->_current_target.y, e->_max_pos.y);
    EXPECT_GE(a->_current_target.x, e->_min_pos.x);
    if (a->_current_target.x == e->_max_pos.x || a->_current_target.y == e->_max_pos.y) ++beyond;
    e->set_position(a->_current_target);  // arrived: the next call picks again
    frame();
  }
  EXPECT_GT(beyond, 0) << "some draws fell outside and were clamped";
  EXPECT_EQ(e->_max_pos, (eng::Vec2{1975, 1975}));
}

TEST_F(BehaviorsTest, HasCooldownComparesTheBlackboardStampWithTheClock) {
  eng::BehaviorTree tree_node;
  eng::Blackboard bb;
  kel::HasCooldown leaf("last_attack", 1.0, true);
  seconds(1.5);  // the clock is past the cooldown
  EXPECT_EQ(leaf.tick(nullptr, bb), eng::BtStatus::SUCCESS) << "instantly: the first tick passes";
  EXPECT_TRUE(bb.has("last_attack"));
  EXPECT_EQ(leaf.tick(nullptr, bb), eng::BtStatus::FAILURE) << "the stamp it wrote counts now";
  seconds(1.1);
  EXPECT_EQ(leaf.tick(nullptr, bb), eng::BtStatus::SUCCESS);
  // Stamps are milliseconds of the engine clock held as a double, while the cooldown given to the
  // leaf is in seconds.
  bb.set("last_attack", static_cast<double>(eng::clock().ticks_msec()));  // another leaf stamps
  EXPECT_EQ(leaf.tick(nullptr, bb), eng::BtStatus::FAILURE);

  // The clock now stands at about 2.6 s, so treating a missing stamp as 0 would let this pass. The
  // leaf takes the present time instead and starts by failing.
  kel::HasCooldown later("other", 1.0, false);
  EXPECT_EQ(later.tick(nullptr, bb), eng::BtStatus::FAILURE) << "without instantly the first stamp is now";
}

TEST_F(BehaviorsTest, ALeafWithoutItsBlackboardKeySaysSoOnceAndTheTreeGoesOn) {
  auto* bt = room->make_child<eng::BehaviorTree>("BT");
  auto* sel = bt->make_root<eng::SelectorComposite>();
  sel->make_child<kel::HasCooldown>("", 1.0);
  int fallback = 0;
  sel->make_child<eng::ActionFn>("fallback", [&](eng::Node*, eng::Blackboard&) {
    ++fallback;
    return eng::BtStatus::SUCCESS;
  });
  bt->blackboard().set("stamp", std::string("not a time"));
  auto* wrong = room->make_child<eng::BehaviorTree>("BT2");
  auto* sel2 = wrong->make_root<eng::SelectorComposite>();
  sel2->make_child<kel::HasCooldown>("stamp", 1.0);
  eng::log::Capture cap;
  frame(3);
  // From here on the leaf of BT2 meets a string where it expects a number. It fails on three ticks
  // and the leaf without a key on all six, yet each logs once, two lines in all.
  wrong->blackboard().set("stamp", std::string("not a time"));
  frame(3);
  EXPECT_EQ(fallback, 6) << "the selector falls through to the next child";
  EXPECT_EQ(cap.count("has_cooldown"), 2) << cap.text;
  EXPECT_EQ(cap.count("no blackboard key is set"), 1);
  EXPECT_EQ(cap.count("holds no time stamp"), 1);
}

// With a range given, the wait is drawn from it and the first number gives way: 9 with 1 to 3
// waits 1, 2 or 3 s. With 0 and 0 the 2 stands.
TEST_F(BehaviorsTest, TheCooldownLeafWaitsWholeSecondsThenSucceedsOnce) {
  struct Case {
    int cd, lo, hi;
    std::vector<int> allowed;
  } cases[] = {{2, 0, 0, {2}}, {9, 1, 3, {1, 2, 3}}};
  for (const Case& c : cases) {
    auto* leaf = room->make_child<kel::Cooldown>(c.cd, c.lo, c.hi);
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), leaf->cooldown), c.allowed.end()) << leaf->cooldown;
    eng::Blackboard bb;
    int frames = 0;
    // The cap of 600 frames is 10 s, well over the longest wait of 3 s, so a leaf that stays
    // RUNNING fails the check below instead of hanging the test.
    while (leaf->tick(nullptr, bb) == eng::BtStatus::RUNNING && frames < 600) {
      frame();
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, leaf->cooldown, 0.05);
    EXPECT_EQ(leaf->tick(nullptr, bb), eng::BtStatus::RUNNING) << "a new wait starts";
    leaf->queue_free();
  }
}

}  // namespace
}  // namespace enemy_test
