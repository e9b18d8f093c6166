// The guns: fan sizes (the owner's extra ranged bullets count for the fan guns, not for the
// blow arrow), the ak47's scatter, the pistol's split settings, and the dart that passes
// through poisoned enemies under its weapon's buff.
#include <gtest/gtest.h>

#include <set>

#include "fight_fixture.h"
#include "game/combat/buff/c_buff.h"
#include "game/projectiles/blow_arrow_bullet.h"
#include "game/projectiles/bullet.h"

using namespace fight_test;
using namespace kel;

namespace {

// Tests share a fight built by fire(): it fills hero, target and fan, and the shots are then read
// from the stage before or after time runs. A test that needs buffs or a weapon outside the tree
// builds its own and leaves target null.
class GunsTest : public FightFixture {
 protected:
  // A gun of `path` for a hero with `ranged` extra bullets, aimed at a monster 400 px to
  // the right; fires once.
  WeaponBase* fire(const std::string& path, const Json& attr, double ranged = 0, const Json& over = Json::object()) {
    hero = make_player(attrs({{Attr::ranged_bullet_count, ranged}, {Attr::hit_rate, 100}}));
    target = make_monster(attrs({{Attr::hp, 1e6}, {Attr::max_hp, 1e6}}), "normal", {400, 0});
    WeaponBase* w = mount(add_weapon_row("w-test-" + std::to_string(++rows_), path, attr, over), hero->entity_id);
    // The test calls atk() itself, so the range is written by hand: 700 px covers the target at
    // 400.
    fire_of(w->entity_id).real_distance = 700;
    w->shape_radius = 700;
    w->atk(target);
    // The unspread direction of the volley, from which the tests measure the angle of each bullet.
    fan = w->fire_position().direction_to(target->aim_position);
    return w;
  }
  TestFighter* hero = nullptr;
  TestFighter* target = nullptr;
  eng::Vec2 fan;
  int rows_ = 0;
};

TEST_F(GunsTest, TheRiflesFanIsItsBulletsPlusTheOwnersExtraRangedBullets) {
  WeaponBase* w = fire("weapons/rifle/rifle", {{"bullet_count", 1.0}}, 2);
  auto bullets = shots<Bullet>();
  ASSERT_EQ(bullets.size(), 3u);
  // Fan order matters, since bullet i is compared with entry i: the first flies straight, the next
  // two 30 degrees to either side. One bullet of the row plus two of the owner make three.
  const double expect[] = {0, 30, -30};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(degrees_between(fan, bullets[i]->direction), expect[i], 1e-6);
    C_Bullet* b = bullets[i]->bullet();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->from_attr_entity_id, hero->entity_id);
    EXPECT_EQ(b->weapon_attr_entity_id, w->entity_id);
    EXPECT_EQ(b->damage_type, "ranged_damage");
    EXPECT_DOUBLE_EQ(bullets[i]->distance, 700) << "the budget is the range last handed over";
    EXPECT_EQ(bullets[i]->global_position(), w->fire_position());
  }
}

TEST_F(GunsTest, TheAk47ScattersEachBulletByAWholeNumberOfDegreesUpTo15) {
  fire("weapons/ak_47/ak47", {{"bullet_count", 5.0}});
  auto bullets = shots<Bullet>();
  ASSERT_EQ(bullets.size(), 5u);
  std::set<long> spreads;
  for (size_t i = 0; i < bullets.size(); ++i) {
    // bullet_rot() gives the direction bullet i has in the plain fan, so what is left is the
    // scatter alone. Measured from fan itself, the fan's own angles would count as scatter.
    const double off = degrees_between(WeaponBase::bullet_rot(static_cast<int>(i), fan), bullets[i]->direction);
    EXPECT_LE(std::abs(off), 15.0 + 1e-6);
    EXPECT_NEAR(off, std::round(off), 1e-6);
    spreads.insert(std::lround(off));
  }
  EXPECT_GT(spreads.size(), 1u) << "bullets of one volley differ in spread";
}

TEST_F(GunsTest, PistolBulletsCarryTheWeaponsSplitAndNeverSplitAtAChanceOfZero) {
  fire("weapons/pistol/pistol", {{"bullet_count", 1.0},
                                 {"weapon_damage", 5.0},
                                 {"hit_rate", 100.0},
                                 {"division_count", 3.0},
                                 {"division_prob", 0.0},
                                 {"division_damage_rate", 0.5},
                                 {"division_distance", 300.0}});
  // A second enemy 200 px from the target, inside the split distance of 300, so a split would have
  // somebody to fly to.
  make_monster({}, "normal", {400, 200});
  auto bullets = shots<Bullet>();
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0]->division_count, 3);
  EXPECT_EQ(bullets[0]->division_prob, 0.0);
  EXPECT_EQ(bullets[0]->division_damage_rate, 0.5);
  EXPECT_EQ(bullets[0]->division_distance, 300.0);
  // Every draw from 0 would pass a chance above 0.
  BattleUtil::script_draws({0, 99, 0});
  // The hit checked next matters: without it, the absence of split bullets would prove nothing.
  seconds(0.5);
  EXPECT_EQ(target->taken.size(), 1u);
  EXPECT_TRUE(shots<Bullet>().empty()) << "no split bullet was fired";
}

TEST_F(GunsTest, TheBlowArrowIgnoresTheOwnersExtraRangedBullets) {
  fire("weapons/blow_arrow/blow_arrow", {{"bullet_count", 3.0}}, 2);
  auto darts = shots<BlowArrowBullet>();
  // The row's 3 alone; with the owner's 2 counted there would be 5.
  ASSERT_EQ(darts.size(), 3u);
  const double expect[] = {0, 30, -30};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(degrees_between(fan, darts[i]->direction), expect[i], 1e-6);
    EXPECT_EQ(darts[i]->speed, 1500);
  }
}

TEST_F(GunsTest, ADartUnderItsBuffPassesThroughPoisonedEnemiesAndStopsAtTheFirstHealthyOne) {
  hero = make_player(attrs({{Attr::hit_rate, 100}}));
  const PlayerAttr tough = attrs({{Attr::hp, 1e6}, {Attr::max_hp, 1e6}});
  std::vector<TestFighter*> line;
  // Enemies stand at x = 150, 250, 350, 450 and 550. The first three are poisoned, the one at 450
  // is healthy and the one at 550 must stay untouched.
  for (int i = 0; i < 5; ++i) line.push_back(make_monster(tough, "normal", {150.0 + 100 * i, 0}));
  for (int i = 0; i < 3; ++i) buffs_of(line[i]->entity_id).add_buff(buff_of_row("b_poison", line[i]->entity_id));
  auto row = add_weapon_row("w-test-arrow", "weapons/blow_arrow/blow_arrow",
                            {{"bullet_count", 1.0}, {"weapon_damage", 5.0}, {"hit_rate", 100.0}},
                            {{"damage_type", "poison_damage"}, {"buffs", Json::array({"b-w-100061"})}});
  WeaponBase* w = mount(row, hero->entity_id, {0, 0});
  // A range of 1000 reaches past the last enemy, so running out of range cannot be what spares it.
  fire_of(w->entity_id).real_distance = 1000;
  w->atk(line[0]);
  ASSERT_EQ(shots<BlowArrowBullet>().size(), 1u);
  // At 1500 px/s this is 900 px of flight, enough to reach 550 if nothing stopped the dart and
  // still short of its range.
  seconds(0.6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(line[i]->taken.size(), 1u) << i;
  EXPECT_TRUE(line[4]->taken.empty()) << "the healthy fourth enemy stops the dart";
  EXPECT_TRUE(shots<BlowArrowBullet>().empty());
}

TEST_F(GunsTest, TheRangeHookSetsTheSearchRadiusOnceTheGunIsInTheTree) {
  hero = make_player();
  auto row = add_weapon_row("w-test-r", "weapons/rifle/rifle", {{"cd", 1.0}});
  // Built by hand instead of through mount(), to reach the state between setup() and entering the
  // tree.
  std::unique_ptr<WeaponBase> w = instance_weapon("weapons/rifle/rifle");
  w->setup(row, hero->entity_id);
  w->set_range(640);
  EXPECT_EQ(w->shape_radius, 0) << "not yet in the tree";
  // add_child() takes ownership and leaves w empty, so the gun is used through the returned
  // pointer from here on. The 640 given earlier was kept and takes effect on entry.
  WeaponBase* in = room->add_child(std::move(w));
  EXPECT_EQ(in->shape_radius, 640);
  in->set_range(720);
  EXPECT_EQ(in->shape_radius, 720);
}

}  // namespace
