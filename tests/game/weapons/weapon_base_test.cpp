// The weapon contract: the fan angles, the target searches (elites first, the cached
// target, the random pick), the aim with its one-look-late mirroring, set-up from a row and
// the teardown.
#include <gtest/gtest.h>

#include <algorithm>

#include "fight_fixture.h"
#include "game/combat/buff/c_buff.h"

using namespace fight_test;
using namespace kel;

namespace {

class WeaponBaseTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    row = add_weapon_row("w-test-rifle", "weapons/rifle/rifle", {{"cd", 1.0}, {"atk_range", 500.0}});
    hero = make_player();
    gun = mount(row, hero->entity_id);
    gun->shape_radius = 500;
  }
  std::shared_ptr<const WeaponCfg> row;
  TestFighter* hero = nullptr;
  WeaponBase* gun = nullptr;
};

TEST(BulletRot, TheFanRunsZeroThenAlternatingThirtyDegreeSteps) {
  const double expect[] = {0, 30, -30, 60, -60, 90, -90};
  const eng::Vec2 dir = eng::Vec2{1, 1}.normalized();
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(degrees_between(dir, WeaponBase::bullet_rot(i, dir)), expect[i], 1e-9) << i;
  }
  // Positive turns go from +x toward +y (clockwise on screen).
  EXPECT_NEAR(WeaponBase::bullet_rot(1, {1, 0}).y, 0.5, 1e-12);
}

TEST_F(WeaponBaseTest, SetUpBuildsTheWeaponEntityAndTheTeardownFreesItOnce) {
  add_row("b-test-wbuff");
  auto with_buff =
      add_weapon_row("w-test-buffed", "weapons/rifle/rifle", {{"cd", 2.0}}, {{"buffs", Json::array({"b-test-wbuff"})}});
  WeaponBase* w = mount(with_buff, hero->entity_id, {50, 0});
  ASSERT_NE(w->entity_id, eng::kNoEntity);
  eng::Entity* e = reg().find(w->entity_id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->node(), w);
  EXPECT_EQ(e->get<C_Weapon>()->attr.get(WeaponAttr::cd), 2.0);
  EXPECT_EQ(e->get<C_Weapon>()->attr.weapon_id(), "w-test-buffed");
  EXPECT_EQ(e->get<C_WeaponFire>()->attr_entity_id, hero->entity_id);
  EXPECT_EQ(e->get<C_WeaponFire>()->damage_type, "ranged_damage");
  // The row's buffs live on the weapon, owned by the wielder.
  BuffPtr b = e->get<C_Buff>()->find("b-test-wbuff");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->be_attacker, hero->entity_id);

  const eng::EntityId id = w->entity_id;
  eng::NodeRef<eng::Node> ref(w);
  w->weapon_free();
  EXPECT_EQ(w->entity_id, eng::kNoEntity);
  EXPECT_FALSE(reg().contains(id));
  w->weapon_free();  // already freed: nothing
  frame();
  EXPECT_FALSE(ref.valid()) << "the teardown frees the node";
}

TEST_F(WeaponBaseTest, AnEliteInRangeComesBeforeANearerOrdinaryEnemy) {
  TestFighter* near = make_monster({}, "normal", {100, 0});
  TestFighter* elite = make_monster({}, "elite", {400, 0});
  make_monster({}, "elite", {600, 0});  // out of range
  auto got = gun->get_nearest_enemies(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], elite);
  gun->nearests.clear();
  got = gun->get_nearest_enemies(3);
  EXPECT_EQ(got, (std::vector<eng::Node*>{elite, near}));
}

TEST_F(WeaponBaseTest, TheCachedTargetStaysUntilItLeavesTheRadius) {
  TestFighter* a = make_monster({}, "normal", {200, 0});
  TestFighter* b = make_monster({}, "normal", {300, 0});
  ASSERT_EQ(gun->get_nearest_enemies(1), (std::vector<eng::Node*>{a}));
  // A nearer newcomer (and even an elite) does not take over a cached target.
  TestFighter* c = make_monster({}, "elite", {50, 0});
  EXPECT_EQ(gun->get_nearest_enemies(1), (std::vector<eng::Node*>{a}));
  // With A cached, two are A and B, each once.
  c->is_destroyed = true;
  EXPECT_EQ(gun->get_nearest_enemies(2), (std::vector<eng::Node*>{a, b}));
  // A leaves the radius: the next search scans afresh.
  a->aim_position = {800, 0};
  EXPECT_EQ(gun->get_nearest_enemies(1), (std::vector<eng::Node*>{b}));
  // A cached target that is gone is dropped.
  reg().remove(b->entity_id);
  b->is_destroyed = true;
  EXPECT_TRUE(gun->get_nearest_enemies(1).empty());
}

TEST_F(WeaponBaseTest, TheRandomPickExcludesAnIdAndTheRadiusItselfAndMayReturnFewer) {
  TestFighter* a = make_monster({}, "normal", {100, 0});
  TestFighter* b = make_monster({}, "normal", {0, 200});
  TestFighter* edge = make_monster({}, "normal", {500, 0});  // exactly at the radius
  for (int i = 0; i < 20; ++i) {
    auto got = gun->get_random_enemies(3, a->entity_id);
    EXPECT_EQ(got, (std::vector<eng::Node*>{b}));
  }
  auto both = gun->get_random_enemies(3, eng::kNoEntity);
  EXPECT_EQ(both.size(), 2u);
  EXPECT_EQ(std::count(both.begin(), both.end(), edge), 0);
  // The nearest search does count the enemy at the radius.
  a->is_destroyed = true;
  b->is_destroyed = true;
  EXPECT_EQ(gun->get_nearest_enemies(1), (std::vector<eng::Node*>{edge}));
}

TEST_F(WeaponBaseTest, LookMirrorsOneLookLateAndPointsTheArtsMuzzleAtTheTarget) {
  EXPECT_DOUBLE_EQ(gun->aim_offset_angle, 0.0) << "the muzzle lies straight along -x of the art";
  const eng::Vec2 right{300, 0}, left{-300, 0};
  const struct {
    eng::Vec2 at;
    double scale_x;
  } looks[] = {{right, 1}, {right, -1}, {left, -1}, {left, 1}, {right, 1}, {right, -1}};
  for (const auto& l : looks) {
    gun->look(l.at);
    EXPECT_EQ(gun->scale().x, l.scale_x) << l.at.x;
    // Whatever the mirroring, the muzzle ends up between the weapon and the target.
    const eng::Vec2 muzzle = gun->fire_position();
    EXPECT_LT(muzzle.distance_to(l.at), gun->global_position().distance_to(l.at));
  }
  // Upward: the muzzle points up.
  gun->look({0, -300});
  gun->look({0, -300});
  EXPECT_LT(gun->fire_position().y, -50);
}

}  // namespace
