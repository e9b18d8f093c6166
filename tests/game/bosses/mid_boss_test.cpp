// The mid bosses: 2101's pound rings and punch volleys, 2201's dash series, jump landing,
// blocks and rage ring, 2301's giant throw and its death chain.
#include <gtest/gtest.h>

#include <cmath>

#include "game/bosses/boss_2101.h"
#include "game/bosses/boss_2201.h"
#include "game/bosses/boss_2301.h"
#include "game/bosses/boss_fixture.h"
#include "game/bosses/droped_block.h"
#include "game/bosses/punch_effect.h"
#include "game/bosses/warning_mark.h"
#include "game/combat/explosion.h"

namespace boss_test {
namespace {

// Every test spawns its boss, adds one task and ticks that task by hand, so the blackboard's rage
// flag and the frames passed decide what is seen. Effects are counted on a layer that the passes
// of a loop share, which is why each pass clears up before the next begins.
class MidBossTest : public BossFixture {
 protected:
  // An entered boss whose tree is off, so that the test drives one task alone.
  template <class T>
  T* quiet(std::int64_t id, eng::Vec2 pos = {600, 0}) {
    T* b = spawn<T>(id, 5000, pos);
    enter(b);
    b->set_tree_enabled(false);
    return b;
  }
  // The boss takes ownership of the task through the unique_ptr, and the pointer returned is only
  // borrowed: don't use it once the boss has been destroyed.
  template <class Task, class... A>
  Task* task(kel::Boss* b, A&&... a) {
    return b->add_child(std::make_unique<Task>(std::forward<A>(a)...));
  }
  // Emits the skeleton's signal directly, so a test needs no animation to reach its event frame.
  // The tests tick the task once before they emit.
  void event(kel::Boss* b, const std::string& name = "fire") { b->skeleton()->animation_event.emit(nullptr, name); }
  // Ticks the task every frame until it answers, at most `limit` seconds.
  eng::BtStatus run(eng::BtNode* t, kel::Boss* b, double limit = 10.0) {
    // The limit becomes a number of frames at 60 per second, so 10 s allows 600 ticks. The tick
    // comes before the frame: a task that answers at once passes no game time. A task that never
    // answers comes back as RUNNING, which fails the callers' SUCCESS check instead of hanging.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      const eng::BtStatus s = t->tick(b, b->blackboard());
      if (s != eng::BtStatus::RUNNING) return s;
      frame();
    }
    return eng::BtStatus::RUNNING;
  }
};

// The remainder folds the difference into half a turn either way, so directions on both sides of
// the wrap compare as close: 179 and -179 degrees differ by 358, which folds to -2 and gives 2.
double angle_between(eng::Vec2 a, eng::Vec2 b) { return std::abs(std::remainder(a.angle() - b.angle(), eng::kTau)); }

TEST_F(MidBossTest, APoundRingHasFourWavesCalmAndEightRagingTheLastStraightAtTheHero) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss2101>(2101);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* pound = task<kel::Pound2101>(b);
    pound->tick(b, b->blackboard());
    event(b);
    frame();
    std::vector<kel::PunchEffect*> waves = on_effect_layer<kel::PunchEffect>();
    ASSERT_EQ(waves.size(), rage ? 8u : 4u);
    // The hero stands still, so the aim worked out after the frame equals the one the ring used.
    // The last wave must match it, and neighbours must lie 90 degrees apart with four waves or 45
    // with eight.
    const eng::Vec2 aim = b->global_position().direction_to(hero->aim_position);
    EXPECT_LT(angle_between(waves.back()->direction(), aim), 1e-9);
    for (size_t i = 1; i < waves.size(); ++i) {
      EXPECT_NEAR(angle_between(waves[i]->direction(), waves[i - 1]->direction()), eng::kTau / waves.size(), 1e-9);
    }
    // No punch has aimed yet: the waves start at the boss.
    EXPECT_LT(waves.front()->global_position().distance_to(b->global_position()), 20.0);
    // The raging pass counts waves on the same layer, so the calm ones must go first. The two
    // seconds leave time for the queued frees and for the boss to leave.
    for (auto* w : waves) w->queue_free();
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, APunchSendsThreeWavesCalmAndNineRagingAndEndsAtItsThirdEvent) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss2101>(2101);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* punch = task<kel::Punch2101>(b);
    EXPECT_EQ(punch->tick(b, b->blackboard()), eng::BtStatus::RUNNING);
    // The three events come without a frame between them. Together they must give 3 waves calm and
    // 9 raging, and the next tick must then answer SUCCESS.
    for (int i = 0; i < 3; ++i) event(b);
    frame();
    EXPECT_EQ(on_effect_layer<kel::PunchEffect>().size(), rage ? 9u : 3u);
    EXPECT_EQ(punch->tick(b, b->blackboard()), eng::BtStatus::SUCCESS);
    // Cleared before the wait, so that a wave found on the layer afterwards could only come from
    // the late swing.
    for (auto* w : on_effect_layer<kel::PunchEffect>()) w->queue_free();
    // The late swing at 1.5 s still comes, without waves, and ends the aim lock.
    seconds(1.6);
    EXPECT_FALSE(b->can_lock_target);
    EXPECT_TRUE(on_effect_layer<kel::PunchEffect>().empty());
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, TheJumpLandsBesideAndAboveTheHeroAndFliesOnAFasterClock) {
  struct Case {
    eng::Vec2 from, aim, landing;
  } cases[] = {
      {{0, 0}, {500, 100}, {300, -100}},    // hero to the right: 200 left, 200 above
      {{0, 0}, {-500, 100}, {-300, -100}},  // to the left: 200 right
      {{0, 0}, {0, 400}, {200, 200}},       // straight below: the second offset
  };
  for (const Case& c : cases) {
    // Traced for the first case: 500 - 200 = 300 and 100 - 200 = -100, as y grows downward. With
    // the hero straight below, x is equal and the offset is +200, the same as for a hero to the
    // left.
    const eng::Vec2 l = kel::JumpAction2201::landing_point(c.from, c.aim);
    EXPECT_EQ(l.x, c.landing.x);
    EXPECT_EQ(l.y, c.landing.y);
  }
  auto* b = quiet<kel::Boss2201>(2201, {0, 0});
  hero->set_position({800, 200});
  frame();
  auto* jump = task<kel::JumpAction2201>(b);
  // Read before the first tick, because the flight time is checked against the distance from where
  // the jump began.
  const eng::Vec2 start = b->global_position();
  jump->tick(b, b->blackboard());
  // The nominal time is distance over 1000, and the flight then runs 1.5 times as fast. A 500 px
  // jump has a flight time of 0.5 s but lasts about 0.33 s, or 20 frames.
  EXPECT_DOUBLE_EQ(jump->flight_time(), start.distance_to(jump->landing()) / 1000.0);
  int frames_flying = 0;
  // The cap of 600 frames makes a jump that never reaches its landing dash fail the checks below
  // rather than loop forever.
  while (!jump->dashing() && frames_flying < 600) {
    frame();
    jump->tick(b, b->blackboard());
    ++frames_flying;
  }
  // T / 1.5 of game time, give or take a frame.
  EXPECT_NEAR(frames_flying / 60.0, jump->flight_time() / 1.5, 2.0 / 60.0);
  EXPECT_TRUE(jump->falling());
  // The landing dash ends (within 50 px of its aim, after 300 px, or on time).
  EXPECT_EQ(run(jump, b, 3.0), eng::BtStatus::SUCCESS);
}

TEST_F(MidBossTest, ADashSeriesHasThreeDashesCalmAndFiveRaging) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss2201>(2201, {0, 0});
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* charge = task<kel::ChargeAction2201>(b);
    EXPECT_EQ(run(charge, b, 20.0), eng::BtStatus::SUCCESS);
    EXPECT_EQ(charge->dashes_done(), rage ? 5 : 3);
    // Whatever the dashes do to these flags on the way, the finished series must leave the boss
    // open to stuns and free to move.
    EXPECT_TRUE(b->can_stun);
    EXPECT_FALSE(b->_move_locked);
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, BlocksFallTwoHundredMillisecondsApartFourCalmSixRaging) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss2201>(2201);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* drop = task<kel::DropBlock>(b, 4, 6, false);
    // The task answers on its first tick, before the blocks have come down. They go on appearing
    // while frames pass, with no further tick.
    EXPECT_EQ(drop->tick(b, b->blackboard()), eng::BtStatus::SUCCESS);
    // The blocks seen so far (each falls at its own random point).
    std::vector<eng::Vec2> points;
    std::vector<size_t> seen;
    for (int ms = 0; ms <= 1000; ms += 200) {
      // One frame, then steps of 12 (0.2 s), puts the samples at frames 1, 13, 25 and so on, each
      // just past a multiple of 200 ms.
      frame(ms == 0 ? 1 : 12);
      for (auto* d : on_effect_layer<kel::DropedBlock>()) {
        // A block can still be on the layer at the next sample, so its position serves as its
        // identity and it counts once.
        if (std::find(points.begin(), points.end(), d->global_position()) == points.end()) {
          points.push_back(d->global_position());
        }
      }
      seen.push_back(points.size());
    }
    // Running totals, not blocks on the layer at that moment: calm stops growing at the fourth
    // sample, raging at the sixth.
    const std::vector<size_t> calm{1, 2, 3, 4, 4, 4}, raging{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(seen, rage ? raging : calm);
    seconds(1.5);
    EXPECT_TRUE(on_effect_layer<kel::DropedBlock>().empty()) << "gone when their fall has played";
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, The2201PunchSendsARingOnlyInRageAndSucceedsEitherWay) {
  for (bool rage : {false, true}) {
    auto* b = quiet<kel::Boss2201>(2201);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* punch = task<kel::Punch2201>(b);
    EXPECT_EQ(punch->tick(b, b->blackboard()), eng::BtStatus::SUCCESS);
    frame();
    EXPECT_EQ(on_effect_layer<kel::PunchEffect>().size(), rage ? 8u : 0u);
    for (auto* w : on_effect_layer<kel::PunchEffect>()) w->queue_free();
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, GiantsLeaveFromAlternatingHandsAndSplitOnceAtTheirMarks) {
  for (bool rage : {false, true}) {
    shots.clear();
    auto* b = quiet<kel::Boss2301>(2301);
    b->blackboard().set(kel::Boss::kRage, rage);
    auto* giant = task<kel::ThrowGiant2301>(b);
    giant->tick(b, b->blackboard());
    // Kept as a copy, since the marks are compared with the shots long after this tick.
    const std::vector<eng::Vec2> marks = giant->marks();
    ASSERT_EQ(marks.size(), rage ? 8u : 4u);
    frame();
    EXPECT_EQ(on_effect_layer<kel::WarningMark>().size(), marks.size());
    seconds(1.3);
    ASSERT_EQ(shots.size(), marks.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      const eng::Node2D* hand = i % 2 == 0 ? b->left_hand : b->right_hand;
      EXPECT_EQ(shots[i].position.x, hand->global_position().x) << i;
      EXPECT_EQ(shots[i].scale, 2.0);
    }
    // Giant 0 bursts early, on the hero: it splits at its mark, and only once.
    std::vector<kel::BossShot> giants = shots;
    // The split grenades are recorded in this same list, so the giants are copied out and the list
    // emptied first. Otherwise the ring's count would include the giants.
    shots.clear();
    giants[0].on_end(hero->global_position());
    giants[0].on_end(hero->global_position());
    const size_t ring = rage ? 8 : 4;
    ASSERT_EQ(shots.size(), ring);
    // The burst was reported at the hero's position, yet the ring must start at the giant's own
    // mark. A second split would have doubled the count above, to 8 calm or 16 raging.
    for (const kel::BossShot& s : shots) EXPECT_EQ(s.position.x, marks[0].x);
    EXPECT_LT(angle_between(shots.back().direction, marks[0].direction_to(hero->aim_position)), 1e-9);
    frame();
    // Only the mark of the giant that burst is gone; the others wait for theirs.
    EXPECT_EQ(on_effect_layer<kel::WarningMark>().size(), marks.size() - 1);
    // Raging, every split grenade fans sparkles when it bursts; calm, none.
    shots.back().on_end(marks[0]);
    EXPECT_EQ(count_shots(kel::shot_scene::sparkle), rage ? 6 : 0);
    for (auto* m : on_effect_layer<kel::WarningMark>()) m->queue_free();
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(MidBossTest, TheDeathChainWalksFiveExplosionsTowardTheHeroAndTheBossGoesAfterOneAndAHalfSeconds) {
  auto* b = quiet<kel::Boss2301>(2301, {600, 0});
  bool died_first = false;
  // Looks at the effect layer at the very moment the signal fires, which proves that the death is
  // announced before the first explosion appears.
  b->died.connect(tree->root(), [&](eng::Node*) { died_first = on_effect_layer<kel::Explosion>().empty(); });
  // The boss is freed during this test. The reference can still be asked whether it exists, where
  // the raw pointer could not.
  eng::NodeRef<kel::Boss> ref(b);
  const eng::Vec2 from = b->global_position();
  const eng::Vec2 dir = b->aim_position.direction_to(hero->aim_position);
  hit(b, 6000);
  EXPECT_TRUE(died_first);
  std::vector<eng::Vec2> seen;
  for (int k = 0; k < 5; ++k) {
    frame(k == 0 ? 1 : 12);
    for (auto* x : on_effect_layer<kel::Explosion>()) {
      if (std::find(seen.begin(), seen.end(), x->global_position()) == seen.end()) seen.push_back(x->global_position());
    }
    // An assertion rather than an expectation, because the check after the loop reads the fifth
    // point.
    ASSERT_EQ(seen.size(), static_cast<size_t>(k + 1)) << k * 200 << " ms";
  }
  EXPECT_LT(seen[4].distance_to(from + dir * 800.0), 1e-6);
  // The loop has used 1 + 4 * 12 = 49 frames, about 0.82 s. Half a second more gives 1.32 s,
  // before the boss goes; another 0.7 s gives 2.02 s, after it.
  seconds(0.5);
  EXPECT_TRUE(ref.valid()) << "still there before 1.5 s";
  seconds(0.7);
  EXPECT_FALSE(ref.valid());
}

}  // namespace
}  // namespace boss_test

#include "game/bosses/boss_3007.h"
#include "game/bosses/boss_3101_charge.h"
#include "game/bosses/machines_3301.h"

namespace boss_test {
namespace {

// A boss held where it stands (a body in the way) still ends every run, dash and walk.
TEST_F(MidBossTest, MovesHeldShortEndOnTimeInsteadOfNever) {
  struct Case {
    const char* what;
    std::int64_t id;
    std::function<eng::BtNode*(kel::Boss*)> make;
    double limit_s;
  } cases[] = {
      {"2101 charge", 2101, [](kel::Boss* b) { return b->add_child(std::make_unique<kel::Charge2101>()); }, 5},
      {"2201 dash series", 2201, [](kel::Boss* b) { return b->add_child(std::make_unique<kel::ChargeAction2201>()); }, 10},
      {"2201 jump and landing dash", 2201, [](kel::Boss* b) { return b->add_child(std::make_unique<kel::JumpAction2201>()); }, 4},
      {"3007 sprint", 3007, [](kel::Boss* b) { return b->add_child(std::make_unique<kel::SprintAttack3007>()); }, 15},
      {"3101 walk to the centre", 3101,
       [](kel::Boss* b) {
         return b->add_child(
             std::make_unique<kel::MoveToPoint>("move2center", kel::MoveToPoint::Target::room_center, 3.0, true));
       },
       8},
      {"3101 charge", 3101,
       [](kel::Boss* b) {
         b->lock_target_dir = {1, 0};
         return b->add_child(std::make_unique<kel::Bump>());
       },
       7},
  };
  for (const Case& c : cases) {
    kel::Boss* b = quiet<kel::Boss>(c.id, {300, 300});
    hero->set_position({-900, -900});  // far: the jump and the walks have somewhere to go
    // Set before the move is made, so the boss can't cover the distance and the move has to end by
    // its own time limit. The case's limit is only how long the test waits for that.
    b->can_not_move = true;
    eng::BtNode* t = c.make(b);
    EXPECT_EQ(run(t, b, c.limit_s), eng::BtStatus::SUCCESS) << c.what;
    b->_destroy();
    seconds(2.0);
    hero->set_position({0, 0});
  }
}

TEST_F(MidBossTest, ACraneHookChargeWithoutAWallEndsOnTimeAndSplashesBackTheWayItCame) {
  shots.clear();
  std::unique_ptr<kel::Enemy> e = kel::build_crane_hook();
  auto* m = static_cast<kel::Boss*>(add(std::move(e), boss_args(33011), {300, 0}));
  enter(m);
  m->set_tree_enabled(false);
  m->can_not_move = true;
  m->lock_target_dir = {1, 0};
  auto* bump = m->add_child(std::make_unique<kel::CraneHookBump>());
  EXPECT_EQ(run(bump, m, 6.0), eng::BtStatus::SUCCESS);
  // The empty default has x = 0, so a charge that ended without writing a normal would fail here.
  // Having charged along +x, it must report -x.
  const eng::Vec2 normal = m->blackboard().get<eng::Vec2>("bump_normal", {});
  EXPECT_EQ(normal.x, -1.0);
  // The four angles are the normal's angle -18, -54, +18 and +54, in that order. A normal along -x
  // is 180 degrees, which gives 162, 126, 198 and 234, neighbours 36 degrees apart.
  const std::array<double, 4> a = kel::HookSplatBullet::angles(180.0);
  EXPECT_EQ(a, (std::array<double, 4>{162, 126, 198, 234}));
  const std::array<double, 4> none = kel::HookSplatBullet::angles(0.0);
  EXPECT_EQ(none, (std::array<double, 4>{-18, -54, 18, 54})) << "no wall normal: round +x";
}

}  // namespace
}  // namespace boss_test
