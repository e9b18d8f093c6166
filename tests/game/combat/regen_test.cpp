// Hit-point and shield regeneration on the fixed step.
#include <gtest/gtest.h>

#include "combat_fixture.h"

using namespace combat_test;

namespace {

// Advances the world frame by frame, 60 to the second, and checks when hit points and shield come
// back. The tests that leave battle_status alone rely on the fixture starting in battle, since the
// timers stand still otherwise. Hit points rise in one step per full second, while the shield
// waits for a quiet time that each loss restarts.
class RegenTest : public CombatFixture {};

TEST_F(RegenTest, HitPointsRegenerateOncePerSecondOfBattle) {
  // 59 frames give nothing and the 60th gives the whole amount. Fractions are kept, so 0.5 over
  // three seconds gives 51.5, and a negative rate takes nothing away.
  struct Case {
    double regeneration;
    int frames;
    double hp;
  } cases[] = {
      {2, 59, 50}, {2, 60, 52}, {2, 120, 54}, {0.5, 180, 51.5}, {0, 120, 50}, {-3, 120, 50},
  };
  for (const Case& c : cases) {
    TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::regeneration, c.regeneration}}));
    frame(c.frames);
    EXPECT_DOUBLE_EQ(attr_of(hero->entity_id).hp(), c.hp) << c.regeneration << " over " << c.frames << " frames";
    reg().remove(hero->entity_id);
  }
}

TEST_F(RegenTest, AStepAtFullHitPointsHealsNothingButCountsTheAmount) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::regeneration, 2}}));
  frame(120);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 100);
  // Two steps of 2 were asked for and none was healed, yet both are counted.
  EXPECT_EQ(round_of(hero->entity_id).get_number("hp_over_add"), 4);
}

TEST_F(RegenTest, MonstersNeverRegenerateAndTimersStandStillOutOfBattle) {
  TestFighter* mob = make_monster(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::regeneration, 5},
                                         {Attr::max_sheild, 10}, {Attr::sheild_regeneration, 1}}));
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::regeneration, 1}}));
  challenge().battle_status = false;
  frame(30 * 60);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 50);
  EXPECT_EQ(attr_of(hero->entity_id).hp_delta_sum(), 0);
  challenge().battle_status = true;
  // Had the 30 idle seconds been saved up, the hero would heal within these frames.
  frame(59);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 50) << "only the time of battle counts";
  frame(1);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 51);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 50);
  // Six seconds, longer than the five a hero's shield waits.
  frame(6 * 60);
  EXPECT_EQ(attr_of(mob->entity_id).sheild(), 0) << "nor does a monster's shield come back";
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 50);
}

TEST_F(RegenTest, TheShieldComesBackInABurstAfterFiveQuietSeconds) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::max_sheild, 10},
                                         {Attr::sheild_regeneration, 1}}));
  C_RoleAttr& a = attr_of(hero->entity_id);
  a.hp_lose(1, 0, hero->entity_id);
  std::vector<double> shield;
  for (int i = 0; i < 312; ++i) {
    frame();
    shield.push_back(a.sheild());
  }
  // Index 298 is the 299th frame; the first point arrives on the 300th, at 5 s.
  EXPECT_EQ(shield[298], 0) << "nothing for 5 s";
  // From the frame where the quiet time passes 5 s: one point per frame up to the cap.
  std::vector<double> burst(shield.begin() + 299, shield.begin() + 310);
  EXPECT_EQ(burst, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
  // A loss restarts the wait, even one the shield takes whole.
  a.hp_lose(4, 0, hero->entity_id);
  frame(200);
  // 10 - 4 gives 6, and 200 frames are only about 3.3 s, too short for a refill.
  EXPECT_EQ(a.sheild(), 6);
}

}  // namespace
