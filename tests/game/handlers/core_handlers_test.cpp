// The attribute set's own handlers, run by name on rows of the game's buff table, and the
// damage over time they build on.
#include <gtest/gtest.h>

#include "game/combat/combat_fixture.h"
#include "game/combat/earthquake_effect.h"
#include "game/combat/heal_effect.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/services/data_service.h"

using namespace combat_test;

namespace {

// Handlers that change hit points, shield, upgrade points or effects are driven here, and what
// they leave behind is compared with hand-worked numbers. `fire` builds a buff from a table row,
// looks up the handler named by `fire_func` and calls it on the receiver's attributes; four of the
// tests go through it. The damage test calls `buff_damage` directly, and the thorns test starts
// from a body hit so that the reflection arises inside the damage path. Where chance matters, the
// draw must be scripted before `fire`, since the handler consumes it during the call. Effects are
// counted as children of the `gd()` layers, and frames are run to let them act and expire.
class CoreHandlersTest : public CombatFixture {
 protected:
  // Fires the row's handler the way its dispatcher does: on `receiver` with four values.
  void fire(const std::string& row, eng::EntityId receiver, eng::EntityId attacker = 0, eng::EntityId victim = 0,
            Json* args = nullptr) {
    // The receiver is both bearer and caster of this buff. The assertion below leaves only `fire`,
    // so after a missing row the calling test still goes on to its own checks.
    BuffPtr b = buff_of_row(row, receiver, receiver);
    ASSERT_TRUE(b) << row;
    b->layer_count = 1;
    // The 4 counts the values handed over: arguments, buff, attacker and victim. Without `args`
    // the row's own arguments are used.
    buff_handlers().call_role(b->fire_func, attr_of(receiver), args ? *args : b->fire_func_args(), *b, 4, attacker,
                              victim);
  }
};

// The cut is the distance from the current hit points to the target, and the shield pays it first.
// In the last case 80 down to 50 is a cut of 30, so a shield of 50 drops to 20 and the 80 stays.
TEST_F(CoreHandlersTest, SetHpCutsDownToItsTargetThroughTheShield) {
  struct Case {
    const char* row;
    double hp, shield;
    double hp_after, shield_after;
  } cases[] = {
      {"b-r-100040", 80, 0, 50, 0},                                // 50 % of 100
      {"b-r-100040", 40, 0, 40, 0},                                // already below: nothing
      {"b-r-100041", 80, 0, 30, 0},   {"b-r-10005", 80, 0, 1, 0},  // down to 1 hit point
      {"b-r-100040", 80, 50, 80, 20},                              // the shield absorbs the cut first
  };
  for (const Case& c : cases) {
    TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, c.hp}, {Attr::sheild, c.shield}}));
    fire(c.row, hero->entity_id);
    EXPECT_EQ(attr_of(hero->entity_id).hp(), c.hp_after) << c.row << " at " << c.hp;
    EXPECT_EQ(attr_of(hero->entity_id).sheild(), c.shield_after);
    EXPECT_TRUE(hero->taken.empty()) << "no damage event, no hurt";
  }
}

TEST_F(CoreHandlersTest, ProbHealHealsOnARealDrawBelowItsChance) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::lucky, 30}}));
  // b-t-300030: prob 50, lucky x 0, heal 5.  b-t-300006: prob 10, lucky x 0.33, heal 1.
  struct Case {
    const char* row;
    double draw;
    double healed;
  } cases[] = {{"b-t-300030", 49.9, 5}, {"b-t-300030", 50, 0}, {"b-t-300006", 19.9, 0}, {"b-t-300006", 19.89, 1}};
  // The chance is prob plus lucky times its factor, and a draw must be strictly below it. With
  // lucky 30 the second row gives 10 + 30 x 0.33 = 19.9, so 19.9 fails and 19.89 heals.
  for (const Case& c : cases) {
    const double before = attr_of(hero->entity_id).hp();
    BattleUtil::script_draws({c.draw});
    fire(c.row, hero->entity_id);
    EXPECT_EQ(attr_of(hero->entity_id).hp() - before, c.healed) << c.row << " draw " << c.draw;
  }
  frame();
  int effects = 0;
  for (const auto& n : gd().effectlayer->children()) effects += dynamic_cast<HealEffect*>(n.get()) ? 1 : 0;
  EXPECT_EQ(effects, 2) << "each heal shows the sparkle";
  frame(60);
  EXPECT_EQ(gd().effectlayer->child_count(), 0) << "gone after 0.8 s";
}

TEST_F(CoreHandlersTest, ChooseAttrPanelAddsTheBoxCountToTheUpgradePoints) {
  int asked = 0;
  services->event_bus().need_choose_attr.connect([&] { ++asked; });
  TestFighter* hero = make_player();
  // The dispatcher passes a copy whose `count` is the number of boxes opened.
  Json args = (*buff_table().row("b-c-100702"))["fire_func_args"];
  args["count"] = 3;
  fire("b-c-100702", hero->entity_id, 0, 0, &args);
  EXPECT_EQ(services->data_service().upgrade_point, 3);
  EXPECT_EQ(asked, 1);
  // The count was written to the copy alone; a table row that kept the 3 would carry it into later
  // uses.
  EXPECT_EQ((*buff_table().row("b-c-100702"))["fire_func_args"]["count"], 0);
}

TEST_F(CoreHandlersTest, TheEarthquakeShakesOnlyUnderAWalkingHeroAndStrikesWhatStandsThere) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}}), {500, 500});
  TestFighter* near_mob = make_monster(attrs({{Attr::hp, 200}}), "normal", {600, 500});
  TestFighter* far_mob = make_monster(attrs({{Attr::hp, 200}}), "normal", {1500, 500});
  auto quakes = [&] {
    int n = 0;
    for (const auto& c : gd().under_effect_layer->children()) n += dynamic_cast<EarthquakeEffect*>(c.get()) ? 1 : 0;
    return n;
  };
  hero->state = RoleState::Idle;
  // A draw of 0 would pass the chance, so only the idle state can be what stops the quake.
  BattleUtil::script_draws({0});
  fire("b-s-101932", hero->entity_id);
  EXPECT_EQ(quakes(), 0) << "standing still";
  hero->state = RoleState::Walk;
  BattleUtil::script_draws({100});
  fire("b-s-101932", hero->entity_id);
  EXPECT_EQ(quakes(), 0) << "a chance of 100 fails on a draw of 100";
  BattleUtil::script_draws({99});
  fire("b-s-101932", hero->entity_id);
  EXPECT_EQ(quakes(), 1);
  frame(2);
  EXPECT_EQ(attr_of(near_mob->entity_id).hp(), 150) << "half the hero's maximum hit points";
  EXPECT_EQ(attr_of(far_mob->entity_id).hp(), 200);
  frame(30);
  EXPECT_EQ(quakes(), 0);
}

TEST_F(CoreHandlersTest, BuffDamageFollowsTheCastersAttributesAndTheVictimsArmour) {
  TestFighter* hero =
      make_player(attrs({{Attr::poison_damage, 6}, {Attr::damage_rate, 10}, {Attr::b_poison_damage_rate, 20}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}, {Attr::def, 5}}));
  BuffPtr poison = buff_of_row("b_poison", mob->entity_id, hero->entity_id);
  poison->layer_count = 4;
  auto ev = buff_damage(poison->fire_func_args(), *poison, 0, 0, &attr_of(mob->entity_id));
  ASSERT_TRUE(ev);
  // 1.3 is 1 + (10 + 20) / 100, the two rates added before multiplying; 4 is the layers; 0.75 is
  // the armour factor 15 / (15 + 5). The product 11.7 is floored to 11.
  EXPECT_EQ(ev->damage_value(), 11) << "floor(6 x 0.5 x 1.3 x 4 x 0.75)";
  EXPECT_TRUE(ev->is_buff);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 89);
  ASSERT_EQ(mob->taken.size(), 1u);
  EXPECT_FALSE(mob->hurt_resets[0]);

  // The caster's attributes are looked up at the time of the hit, not stored in the buff, so
  // removing the hero takes away the poison share.
  reg().remove(hero->entity_id);
  ev = buff_damage(poison->fire_func_args(), *poison, 0, 0, &attr_of(mob->entity_id));
  EXPECT_EQ(ev->damage_value(), 0) << "without the caster only the constant part counts: 0 here";

  // Armour of 100 would shrink 1 point to 15/115, floored to 0, so a result of 1 shows that pure
  // damage skips it.
  TestFighter* shielded = make_player(attrs({{Attr::hp, 10}, {Attr::sheild, 5}, {Attr::def, 100}}));
  BuffData pure;
  pure.layer_count = 1;
  pure.be_attacker = shielded->entity_id;
  Json args = {{"const_damage", 1}, {"const_rate", 1}, {"damage_type", "pure_damage"}};
  ev = buff_damage(args, pure, 0, 0, &attr_of(shielded->entity_id));
  EXPECT_EQ(ev->damage_value(), 1);
  EXPECT_EQ(attr_of(shielded->entity_id).sheild(), 4) << "armour ignored, the shield takes it";
  // `pure` still names a living `be_attacker`, yet no event comes back: the call does not fall
  // back on that fighter when the given victim id finds nobody.
  EXPECT_FALSE(buff_damage(args, pure, 0, 999999, nullptr)) << "a victim that is gone";
}

TEST_F(CoreHandlersTest, ThornsReflectOnceFromTheHoldersOwnArmour) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}, {Attr::def, 10}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}, {Attr::melee_damage, 12}, {Attr::def, 10}}));
  // Both carry the thorns row (be_hit, target t, twice the holder's def).
  buffs_of(hero->entity_id).set_by_cfg({"b-e-301351"}, hero->entity_id);
  // The monster needs thorns too, or the test could not show that a reflection triggers no further
  // one. An answer would cost the hero another 12 and leave 81 instead of 93.
  buffs_of(mob->entity_id).set_by_cfg({"b-e-301351"}, mob->entity_id);
  Hitbox body;
  body.setup({.fighter_entity_id = mob->entity_id,
              .damage_type = "melee_damage",
              .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE});
  auto ev = BattleUtil::enemy_damage(body, hero->entity_id);
  ASSERT_TRUE(ev);
  // 12 x (1 - 10/25) = 7.2 -> 7 on the hero; 2 x 10 = 20 x 0.6 = 12 reflected on the monster.
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 93);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 88) << "reflected once: the monster's own thorns do not answer";
  // A single flash, of the body hit's own type, confirms that the monster was struck once.
  EXPECT_EQ(mob->flashes, (std::vector<std::string>{"melee_damage"}));
  // Without an attacker nothing is reflected.
  BuffPtr thorns = buffs_of(hero->entity_id).find("b-e-301351");
  // A value count of 2 passes just the arguments and the buff, leaving the handler no attacker to
  // reflect on.
  buff_handlers().call_role("anti_buff_damage", attr_of(hero->entity_id), thorns->fire_func_args(), *thorns, 2);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 93);
}

}  // namespace
