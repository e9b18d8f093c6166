// The weapon fire cycle: its interval formula (and the clamp of the attack-speed divisor),
// the tick and the backswing, the range push, the per-attack buffs, the battle flag, a
// hidden owner, independent weapons, and the handlers of buffs held by a weapon.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/clock.h"
#include "fight_fixture.h"
#include "game/combat/buff/c_buff.h"

using namespace fight_test;
using namespace kel;

namespace {

// A weapon node that does what the cycle tells it and records it.
class FakeWeapon : public eng::Node2D, public eng::EntityNode, public FireCycleWeapon {
 public:
  FakeWeapon() : eng::Node2D("FakeWeapon") {}
  void set_range(double v) override { ranges.push_back(v); }
  std::vector<eng::Node*> get_nearest_enemies(int) override {
    // The count asked for is ignored. A target that was never set, or whose node is gone, gives an
    // empty list, which is how a test plays "no enemy in reach".
    if (eng::Node* t = target.get()) return {t};
    return {};
  }
  void look(eng::Vec2 p) override { looks.push_back(p); }
  // Nothing is fired or hurt here: the clock time is noted, so that tests can check both the
  // number of attacks and the gaps between them.
  void atk(eng::Node*) override { attacks.push_back(eng::to_seconds(eng::clock().now())); }
  void destroy() override { queue_free(); }

  eng::NodeRef<eng::Node> target;
  std::vector<double> ranges;
  std::vector<eng::Vec2> looks;
  std::vector<double> attacks;  // clock seconds of each attack
};

// Puts fake weapons under the real fire cycle. A test makes a weapon with make_weapon, gives it a
// target, lets time pass, then compares what the node recorded with the components of its entity,
// found through ids.
class FireCycleTest : public FightFixture {
 protected:
  // A weapon entity [C_Weapon, C_WeaponFire, C_Buff, node] with the given record.
  FakeWeapon* make_weapon(eng::EntityId owner, std::initializer_list<std::pair<WeaponAttr, double>> values) {
    // The given values go in after set_by_cfg, so nothing it writes can replace what the test
    // asked for.
    WeaponAttrRecord rec;
    rec.set_by_cfg("w-test");
    for (auto& [k, v] : values) rec.set(k, v);
    // The room owns the node; w is a plain pointer, good for as long as the node stays in the
    // tree.
    FakeWeapon* w = room->add_child(std::make_unique<FakeWeapon>());
    const eng::EntityId id =
        reg().create(std::make_unique<C_Weapon>(rec), std::make_unique<C_WeaponFire>("ranged_damage", owner),
                     std::make_unique<C_Buff>());
    reg().bind_node(id, w);
    ids[w] = id;
    return w;
  }
  // Read with operator[], which would quietly add a default id for a node that make_weapon did not
  // make.
  std::map<FakeWeapon*, eng::EntityId> ids;
};

// The expected values follow cd / max(1, 100 + owner + weapon) * 100. With cd 1.0 and 25 from the
// owner that is 1 / 125 * 100 = 0.8. At -99.5 the sum is 0.5 and is raised to 1, giving 100; at
// -99 it is exactly 1 and gives the same 100 without the floor.
TEST(FireInterval, CooldownShortenedByAttackSpeedWithAFloorUnderTheDivisor) {
  const struct {
    double cd, owner, weapon, expect;
  } cases[] = {
      {1.0, 25, 0, 0.8},
      {1.0, 100, 0, 0.5},
      {1.0, 0, 0, 1.0},
      {1.4, 10, 10, 1.4 / 120 * 100},
      {1.0, 0, -50, 2.0},  // the weapon's own speed counts too
      // Penalties at or past -100 would give an infinite or negative interval: the divisor
      // stays at 1, so the weapon is at its slowest and never fires on every tick.
      {1.0, -100, 0, 100.0},
      {1.0, -150, 0, 100.0},
      {1.0, -99.5, 0, 100.0},
      {1.0, -99, 0, 100.0},
  };
  for (const auto& c : cases) {
    const double v = fire_interval(c.cd, c.owner, c.weapon);
    EXPECT_NEAR(v, c.expect, 1e-9) << c.cd << " " << c.owner << " " << c.weapon;
    EXPECT_TRUE(std::isfinite(v) && v > 0);
  }
}

TEST_F(FireCycleTest, FirstAttackAfterTheCooldownThenEveryCooldownPlusBackswing) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 1.0}, {WeaponAttr::backswing, 0.2}});
  w->target = eng::NodeRef<eng::Node>(mob);
  const double t0 = eng::to_seconds(eng::clock().now());
  seconds(4.0);
  ASSERT_GE(w->attacks.size(), 3u);
  const double tick = C_WeaponFire::atk_delta_cd;
  EXPECT_GT(w->attacks[0] - t0, 1.0);
  // The cooldown is checked on ticks, not continuously, so the first attack may come up to one
  // tick late, plus one 1/60 s frame.
  EXPECT_LE(w->attacks[0] - t0, 1.0 + tick + 1.0 / 60);
  // Cooldown 1.0 plus backswing 0.2 makes 1.2 s between attacks, give or take a tick. Four seconds
  // therefore hold attacks near 1.0, 2.2 and 3.4, the three asked for above.
  for (size_t i = 1; i < w->attacks.size(); ++i) EXPECT_NEAR(w->attacks[i] - w->attacks[i - 1], 1.2, tick + 1e-6);
  EXPECT_EQ(weapon_of(ids[w]).atk_counter, static_cast<int>(w->attacks.size()));
  // Turned toward the target's aim point while out of the backswing only.
  ASSERT_FALSE(w->looks.empty());
  EXPECT_EQ(w->looks.back(), mob->aim_position);
  // Turning on every tick would give about 4.0 / tick looks; the ticks spent in the backswing have
  // to be missing from the count.
  EXPECT_LT(w->looks.size(), static_cast<size_t>(4.0 / tick));
}

TEST_F(FireCycleTest, TheRangeIsPushedOnlyWhenItMovesByMoreThan20AndIsStoredWhole) {
  TestFighter* hero = make_player(attrs({{Attr::atk_range, 400}}));
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 1.0}});
  // The change is measured from the stored range, not from the owner's last value: 415 is 15 away
  // from 400 and is skipped, then 421 is 21 away from 400 and is pushed, although it is only 6
  // above 415. Next 400.7 is 20.3 below 421, so it is pushed and stored as 400; repeated, it is
  // 0.7 away and is not.
  const struct {
    double owner_range;
    size_t pushes;
    int stored;
  } steps[] = {{400, 1, 400}, {415, 1, 400}, {421, 2, 421}, {400.7, 3, 400}, {400.7, 3, 400}};
  for (const auto& s : steps) {
    attr_of(hero->entity_id).attr.set(Attr::atk_range, s.owner_range);
    seconds(0.2);
    EXPECT_EQ(w->ranges.size(), s.pushes) << s.owner_range;
    EXPECT_EQ(fire_of(ids[w]).real_distance, s.stored) << s.owner_range;
  }
  // The node is given the exact range; the fraction is dropped only in the stored copy.
  EXPECT_DOUBLE_EQ(w->ranges.back(), 400.7);
  // The weapon's own range adds to the owner's.
  weapon_of(ids[w]).attr.set(WeaponAttr::atk_range, 100);
  seconds(0.2);
  // 400.7 from the owner and 100 from the weapon make 500.7, stored as 500.
  EXPECT_EQ(fire_of(ids[w]).real_distance, 500);
  // A weapon row's ±1e308 is stored at the int's ends, not cast.
  weapon_of(ids[w]).attr.set(WeaponAttr::atk_range, 1e308);
  seconds(0.2);
  EXPECT_EQ(fire_of(ids[w]).real_distance, std::numeric_limits<int>::max());
  weapon_of(ids[w]).attr.set(WeaponAttr::atk_range, -1e308);
  seconds(0.2);
  // This starts from the int maximum, so the comparison with the stored range must not be done in
  // int, where the difference would overflow.
  EXPECT_EQ(fire_of(ids[w]).real_distance, std::numeric_limits<int>::min());
}

TEST_F(FireCycleTest, PerAttackBuffsFireEveryCdAttacksWithTheWeaponsIdOnTheOwner) {
  record_handler("test_every8", HandlerArity::two);
  record_handler("test_every1", HandlerArity::two);
  add_row("b-test-every8",
          {{"effect_type", "the_weapon_atk_counter"}, {"cd", 8.0}, {"fire_func", "test_every8"}, {"max_layer", 1}});
  add_row("b-test-every1",
          {{"effect_type", "the_weapon_atk_counter"}, {"cd", 1.0}, {"fire_func", "test_every1"}, {"max_layer", 1}});
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  // An interval below one tick: one attack per tick.
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 0.01}});
  w->target = eng::NodeRef<eng::Node>(mob);
  const eng::EntityId wid = ids[w];
  // The buffs sit on the weapon's entity while the hero is passed along with them, which is why
  // the calls below are expected on the hero and carry the weapon's id as an argument.
  buffs_of(wid).set_by_cfg({"b-test-every8", "b-test-every1"}, hero->entity_id);
  std::vector<int> every8, every1;
  // Time moves one frame at a time so that new calls can be paired with the attack count they came
  // at. Longer steps would cover several attacks and pair early calls with a later count.
  while (weapon_of(wid).atk_counter < 24) {
    const size_t before = calls.size();
    frame();
    for (size_t i = before; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].receiver, hero->entity_id) << "the handler runs on the owner's attributes";
      EXPECT_EQ(calls[i].values, 2);
      EXPECT_EQ(calls[i].args["w_e_id"], wid);
      (calls[i].name == "test_every8" ? every8 : every1).push_back(weapon_of(wid).atk_counter);
    }
  }
  EXPECT_EQ(every8, (std::vector<int>{8, 16, 24}));
  EXPECT_EQ(every1.size(), 24u);
}

TEST_F(FireCycleTest, WithTheBattleOffNothingTurnsNothingFiresAndTheTimersStandStill) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 0.5}});
  w->target = eng::NodeRef<eng::Node>(mob);
  challenge().battle_status = false;
  seconds(2.0);
  EXPECT_TRUE(w->looks.empty());
  EXPECT_TRUE(w->attacks.empty());
  EXPECT_TRUE(w->ranges.empty());
  EXPECT_EQ(fire_of(ids[w]).delta_sum_ns, 0);
  EXPECT_EQ(fire_of(ids[w]).atk_delta_sum_ns, 0);
  challenge().battle_status = true;
  seconds(0.7);
  // With a cooldown of 0.5 s, 0.7 s has room for one attack. Had the timers kept the 2 s spent
  // with the battle off, a first attack would come at once and a second about 0.5 s later.
  EXPECT_EQ(w->attacks.size(), 1u);
}

TEST_F(FireCycleTest, AHiddenOwnerPausesAimAndFireButNotTheTimers) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 1.0}});
  w->target = eng::NodeRef<eng::Node>(mob);
  hero->set_visible(false);
  seconds(2.0);
  EXPECT_TRUE(w->attacks.empty());
  EXPECT_TRUE(w->looks.empty());
  // The sum runs well past the 1.0 s cooldown, because no attack came to use it up.
  EXPECT_GT(fire_of(ids[w]).delta_sum(), 1.9);
  hero->set_visible(true);
  seconds(0.12);
  EXPECT_EQ(w->attacks.size(), 1u) << "the timer kept counting: the first tick shown fires";
}

TEST_F(FireCycleTest, WithoutATargetTheTickEndsAndTheWeaponFiresOnTheFirstTickThatFindsOne) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  // The weapon's own 400 gives the range update a change of more than 20 to push, so that the test
  // can see it running without a target.
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::cd, 1.0}, {WeaponAttr::atk_range, 400}});
  seconds(3.0);
  EXPECT_EQ(w->ranges.size(), 1u) << "the range update still runs";
  EXPECT_TRUE(w->attacks.empty());
  w->target = eng::NodeRef<eng::Node>(mob);
  seconds(0.12);
  ASSERT_EQ(w->attacks.size(), 1u);
  // A look must have been recorded by the time of the attack: the weapon does not wait for a later
  // tick to turn to a target it has just found.
  ASSERT_FALSE(w->looks.empty());
}

TEST_F(FireCycleTest, TwoWeaponsTickIndependentlyAndAGoneOwnerStopsItsWeapon) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster({}, "normal", {300, 0});
  FakeWeapon* fast = make_weapon(hero->entity_id, {{WeaponAttr::cd, 0.5}});
  FakeWeapon* slow = make_weapon(hero->entity_id, {{WeaponAttr::cd, 1.5}});
  fast->target = slow->target = eng::NodeRef<eng::Node>(mob);
  seconds(3.5);
  EXPECT_EQ(weapon_of(ids[fast]).atk_counter, static_cast<int>(fast->attacks.size()));
  EXPECT_EQ(weapon_of(ids[slow]).atk_counter, static_cast<int>(slow->attacks.size()));
  EXPECT_GE(slow->attacks.size(), 2u);
  // In 3.5 s the slow weapon fits two attacks, near 1.5 and 3.0, so the fast one must reach at
  // least five. Timers shared between the weapons would break this ratio.
  EXPECT_GE(fast->attacks.size(), 2 * slow->attacks.size() + 1);
  // Only the hero's entity goes. The weapon and its target are still there, so a stop in firing
  // can come only from the missing owner.
  reg().remove(hero->entity_id);
  const size_t fired = fast->attacks.size();
  seconds(2.0);
  EXPECT_EQ(fast->attacks.size(), fired);
}

TEST_F(FireCycleTest, AWeaponHeldBuffRaisesTheWeaponsAttributeOnceAndTakesItBackOnRemoval) {
  // Type "v" adds the value as it is: 10 + 5 = 15.
  add_row("b-test-wflat", {{"up_func", "set_attr"},
                           {"up_func_args", {{"attrName", "weapon_damage"}, {"attrType", "v"}, {"attrValue", 5}}},
                           {"down_func", "clear_attr"},
                           {"max_layer", 1}});
  // Type "%" scales the value the weapon has: 20 raised by 50 % is 30, not 70.
  add_row("b-test-wrate", {{"up_func", "set_attr"},
                           {"up_func_args", {{"attrName", "crit_rate"}, {"attrType", "%"}, {"attrValue", 50}}},
                           {"down_func", "clear_attr"},
                           {"max_layer", 1}});
  TestFighter* hero = make_player();
  FakeWeapon* w = make_weapon(hero->entity_id, {{WeaponAttr::weapon_damage, 10}, {WeaponAttr::crit_rate, 20}});
  const eng::EntityId wid = ids[w];
  auto apply = [&](const char* row) { buffs_of(wid).add_buff(buff_of_row(row, wid, hero->entity_id)); };
  apply("b-test-wflat");
  EXPECT_EQ(weapon_of(wid).attr.get(WeaponAttr::weapon_damage), 15);
  apply("b-test-wflat");
  EXPECT_EQ(weapon_of(wid).attr.get(WeaponAttr::weapon_damage), 15) << "a repeated application adds nothing";
  apply("b-test-wrate");
  EXPECT_DOUBLE_EQ(weapon_of(wid).attr.get(WeaponAttr::crit_rate), 30);
  // The buff was applied twice but raised the damage once, so removal must take off 5 once and
  // land on 10, not on 5.
  buffs_of(wid).del_buff("b-test-wflat");
  EXPECT_EQ(weapon_of(wid).attr.get(WeaponAttr::weapon_damage), 10);
  EXPECT_FALSE(buffs_of(wid).has("b-test-wflat")) << "one removal ends it";
  buffs_of(wid).del_buff("b-test-wrate");
  EXPECT_DOUBLE_EQ(weapon_of(wid).attr.get(WeaponAttr::crit_rate), 20);
}

}  // namespace
