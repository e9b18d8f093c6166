// The boss framework: the hit-point lock at half and what a kill does to it, the death
// hook and the final-boss event (also for a boss killed during its entry), the mid
// bosses' head bar, the HUD bar and the banner, and the difficulty overrides with their
// fallbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "game/bosses/boss_fixture.h"
#include "game/bosses/boss_3101.h"
#include "game/combat/hurtbox.h"
#include "game/ui/speed_effect.h"

namespace boss_test {
namespace {

class BossTest : public BossFixture {};

TEST_F(BossTest, OneHitAcrossHalfLocksAtHalfOnceAndAKillIsNotUndone) {
  struct Case {
    std::int64_t id;
    double max_hp;
    std::vector<double> hits;
    double hp_after;
    bool raged;
    bool dead;
    bool hurtbox_on;  // after the hits
  } cases[] = {
      {2101, 1000, {600}, 500, true, false, true},          // a mid boss keeps its hurtbox
      {2101, 1001, {700}, 500, true, false, true},          // floor(1001 x 0.5)
      {2101, 1000, {600, 100, 100}, 300, true, false, true},  // later hits lower it normally
      {2101, 1000, {1000}, 0, false, true, false},          // straight to 0: dead, not revived
      {2101, 1000, {400, 650}, 0, false, true, false},      // from above half to 0 in one hit
      {3101, 1000, {600}, 500, true, false, false},         // a final boss is immune until its rage
      {3101, 1000, {499}, 501, false, false, true},
  };
  for (const Case& c : cases) {
    kel::Boss* b = spawn(c.id, c.max_hp);
    ASSERT_NE(b, nullptr);
    enter(b);
    for (double h : c.hits) hit(b, h);
    EXPECT_EQ(b->hp(), c.hp_after) << c.id << " " << c.max_hp;
    EXPECT_EQ(b->raged, c.raged) << c.id;
    EXPECT_EQ(b->is_destroyed, c.dead) << c.id;
    if (!c.dead) {
      EXPECT_EQ(!b->hurtbox()->disabled(), c.hurtbox_on) << c.id;
    }
    b->_destroy();
    seconds(2.0);
  }
}

TEST_F(BossTest, FinalBossesAnnounceTheirDeathOnceMidBossesNever) {
  struct Case {
    std::int64_t id;
    bool during_entry;
    int events;
  } cases[] = {
      {2101, false, 0}, {2201, false, 0}, {2301, false, 0}, {3007, false, 1},
      {3101, false, 1}, {31012, false, 1}, {3101, true, 1},  {3007, true, 1},
  };
  for (const Case& c : cases) {
    final_events = 0;
    kel::Boss* b = spawn(c.id, 500);
    ASSERT_NE(b, nullptr) << c.id;
    if (c.during_entry) {
      frame(10);
      ASSERT_FALSE(b->entered()) << c.id;
    } else {
      enter(b);
    }
    hit(b, 600);
    EXPECT_TRUE(b->is_destroyed) << c.id;
    hit(b, 10);  // hits on a dying boss do not announce it again
    seconds(2.0);
    EXPECT_EQ(final_events, c.events) << c.id << (c.during_entry ? " killed while entering" : "");
  }
}

TEST_F(BossTest, TheHeadBarStaysWhileHitsComeWithinOneAndAHalfSecondsAndAHealShowsIt) {
  kel::Boss* b = spawn(2101, 1000);
  enter(b);
  auto* bar = dynamic_cast<eng::CanvasItem*>(b->get_node("%HpProgressBar"));
  ASSERT_NE(bar, nullptr);
  hit(b, 10);
  EXPECT_TRUE(bar->visible());
  seconds(1.0);
  hit(b, 10);
  seconds(1.0);
  EXPECT_TRUE(bar->visible()) << "1 s after the second hit";
  seconds(0.6);
  EXPECT_FALSE(bar->visible()) << "1.6 s after the last hit";
  hit(b, -20);  // a heal
  EXPECT_TRUE(bar->visible());
}

TEST_F(BossTest, TheHudBarFollowsTheHitPointsAndTheBannerShowsDuringTheEntry) {
  with_hud();
  kel::Boss* b = spawn(3101, 1000);
  kel::BattleHud* hud = hud_scene->hud;
  frame(2);
  EXPECT_EQ(hud->boss_name()->text(), b->_args.name);
  EXPECT_FALSE(hud->boss_info()->visible()) << "hidden until the entry ends";
  bool banner_seen = false;
  for (int i = 0; i < 360 && !b->entered(); ++i) {
    frame();
    banner_seen |= hud->boss_entry()->visible();
  }
  EXPECT_TRUE(banner_seen);
  EXPECT_FALSE(hud->boss_entry()->visible());
  EXPECT_TRUE(hud->boss_info()->visible());
  hit(b, 333.333);
  frame();
  EXPECT_DOUBLE_EQ(hud->boss_hp_progress_bar()->value, 66.67);
}

TEST_F(BossTest, WithoutAHudABossStillFightsWithoutABar) {
  kel::Boss* b = spawn(3007, 1000);
  enter(b);
  EXPECT_EQ(b->boss_hp_bar(), nullptr);
  seconds(3.0);
  EXPECT_FALSE(b->is_destroyed);
}

TEST_F(BossTest, OverridesComeFromTheRowOfTheBossAndTheRunsDifficultyOrFallBack) {
  struct Case {
    std::int64_t id;
    int diff;
    const char* field;
    double fallback;
    double expected;
  } cases[] = {
      {3101, 5, "fire_interval", 1.0, 0.1},
      {3101, 5, "attack_duration", 10, 3},
      {3101, 1, "diffusion_count", 5, 3},
      {31012, 3, "diffusion_count", 5, 4},
      {31012, 3, "rage_diffusion_count", 8, 5},
      {31012, 3, "bomb_count", 4, 4},
      {31012, 3, "rage_bomb_count", 6, 5},
      {3101, 3, "bomb_count", 4, 4},       // the row has no such field
      {3101, 7, "fire_interval", 1.0, 1.0},  // no row at that difficulty
      {2101, 2, "fire_interval", 1.0, 1.0},  // no rows for this boss
  };
  for (const Case& c : cases) {
    services->challenge().initial_status()["diff"] = c.diff;
    kel::Boss* b = spawn(c.id, 1000);
    EXPECT_DOUBLE_EQ(b->get_override_value(c.field, c.fallback), c.expected) << c.id << "-" << c.diff << " " << c.field;
    b->queue_free();
    frame();
  }
}

TEST_F(BossTest, TheOverrideRowIsLookedUpOncePerBoss) {
  services->challenge().initial_status()["diff"] = 5;
  kel::Boss* a = spawn(3101, 1000);
  EXPECT_DOUBLE_EQ(a->get_override_value("fire_interval", 1.0), 0.1);
  services->challenge().initial_status()["diff"] = 1;
  EXPECT_DOUBLE_EQ(a->get_override_value("fire_interval", 1.0), 0.1) << "the first row is kept";
  kel::Boss* b = spawn(3101, 1000, {-600, 0});
  EXPECT_DOUBLE_EQ(b->get_override_value("fire_interval", 1.0), 0.5) << "each boss has its own";
}

}  // namespace
}  // namespace boss_test

namespace boss_test {
namespace {

class BossPhaseTest : public BossFixture {};

// The whole tree runs from the lock: the rage action brings the hurtbox back and the speed up.
TEST_F(BossPhaseTest, TheRageActionComesAfterTheLockAndSetsTheRageSpeedAndHurtbox) {
  struct Case {
    std::int64_t id;
    double ratio;      // of the entry speed
    bool floored;      // mid bosses floor the rage speed
    double within_s;   // the rage is over by then
  } cases[] = {
      {2101, 1.1, true, 1.0}, {2201, 1.2, true, 4.0}, {2301, 1.3, true, 1.0},
      {3101, 1.2, false, 6.0}, {3201, 1.2, false, 6.0},
  };
  for (const Case& c : cases) {
    kel::Boss* b = spawn(c.id, 1000);
    enter(b);
    const double entry = b->blackboard().get<double>(kel::Boss::kOriginSpeed, 0.0);
    ASSERT_GT(entry, 0.0);
    hit(b, 600);
    ASSERT_TRUE(b->raged);
    bool rage = false;
    for (int i = 0; i < static_cast<int>(c.within_s * 60) && !rage; ++i) {
      frame();
      rage = b->blackboard().get<bool>(kel::Boss::kRage, false);
    }
    ASSERT_TRUE(rage) << c.id;
    seconds(1.2);  // 3201's head comes off a moment after
    const double expected = c.floored ? std::floor(entry * c.ratio) : entry * c.ratio;
    EXPECT_DOUBLE_EQ(b->blackboard().get<double>(kel::Boss::kConstSpeed, 0.0), expected) << c.id;
    EXPECT_FALSE(b->hurtbox()->disabled()) << c.id << ": hits land again after the rage";
    EXPECT_EQ(b->hp(), 500) << c.id << ": the rage does not heal";
    b->_destroy();
    seconds(2.0);
  }
}

}  // namespace
}  // namespace boss_test

namespace boss_test {
namespace {

TEST_F(BossPhaseTest, The31012RageRemovesEveryPipeCoverBeforeItsHurtboxReturns) {
  auto* cover = room->make_child<eng::Node2D>("PipeCover");
  cover->add_to_group("PIPE_COVER");
  eng::NodeRef<eng::Node2D> ref(cover);
  kel::Boss* b = spawn(31012, 1000);
  enter(b);
  hit(b, 600);
  ASSERT_TRUE(b->hurtbox()->disabled());
  for (int i = 0; i < 360 && b->hurtbox()->disabled(); ++i) frame();
  frame();
  EXPECT_FALSE(b->hurtbox()->disabled());
  EXPECT_FALSE(ref.valid());
}

}  // namespace
}  // namespace boss_test
