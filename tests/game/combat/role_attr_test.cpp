// The attribute set: reading with companions and caps, changing within the run's caps and
// floors, losses through the shield with kill credit, heals and shield gain.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/core/event_bus.h"

using namespace combat_test;

namespace {

// Covers the attribute component alone and on fighters. Reads by name join a field with its
// companion, changes by name respect caps and floors, and losses and heals also feed run counters
// and buff conditions. Tests of plain arithmetic build a bare C_RoleAttr; those about counters,
// kills or buffs need a whole entity, because these results are kept in its other components.
// Writing through attr.set goes past the bounds and triggers, which is how the tests reach states
// such as hit points above the maximum.
class RoleAttrTest : public CombatFixture {};

TEST_F(RoleAttrTest, GetAttrAppliesTheCompanionStepsToHundredthsAndCapsDodge) {
  // A field with a companion reads as its value times (1 + companion / 100): 100 with 15 gives
  // 115, and dodge 20 with 50 gives 30. The dodge cap is 50 plus extra_dodge, so 80 reads as 60
  // with 10 extra. The ending of a name does not make it a companion pair: hit_rate and
  // damage_rate_rate read as stored.
  struct Case {
    const char* what;
    std::vector<std::pair<Attr, double>> set;
    const char* name;
    double expect;
  } cases[] = {
      {"companion percentage", {{Attr::max_hp, 100}, {Attr::max_hp_rate, 15}}, "max_hp", 115},
      {"rounds up from the third decimal", {{Attr::def, 12.346}}, "def", 12.35},
      {"rounds down from the third decimal", {{Attr::def, 12.344}}, "def", 12.34},
      {"a half goes upward", {{Attr::lucky, 12.345}}, "lucky", 12.35},
      {"dodge is capped at 50", {{Attr::dodge, 80}}, "dodge", 50},
      {"extra dodge raises the cap", {{Attr::dodge, 80}, {Attr::extra_dodge, 10}}, "dodge", 60},
      {"dodge below the cap reads as it is", {{Attr::dodge, 20}, {Attr::dodge_rate, 50}}, "dodge", 30},
      {"money reads 0", {{Attr::money_add, 7}}, "money", 0},
      {"the empty name reads 0", {{Attr::hp, 7}}, "", 0},
      {"a field without a companion", {{Attr::hit_rate, 33}}, "hit_rate", 33},
      {"a companion reads as a plain field", {{Attr::damage_rate_rate, 40}}, "damage_rate_rate", 40},
      {"an unknown name reads 0", {}, "no_such_attr", 0},
  };
  for (const Case& c : cases) {
    C_RoleAttr a;
    for (auto& [k, v] : c.set) a.attr.set(k, v);
    EXPECT_DOUBLE_EQ(a.get_attr(c.name), c.expect) << c.what;
  }
}

TEST_F(RoleAttrTest, CapsBindEveryFighterWhileAPlayerExistsAndFloorsHoldTheirOwn) {
  TestFighter* hero = make_player(attrs({{Attr::atk_speed, 45}}));
  TestFighter* mob = make_monster(attrs({{Attr::atk_speed, 45}, {Attr::speed, 10}}));
  // The two bounds live in different places: the cap in the hero's run data, the floor on the
  // monster's own component. 45 + 10 is therefore held at 50 for both fighters, while 10 - 30 is
  // held at 0 for the monster.
  round_of(hero->entity_id).round_data_dic()["lock_attr_max_dic"]["atk_speed"] = 50;
  attr_of(mob->entity_id).lock_attr_min_dic.push_back({Attr::speed, 0});

  attr_of(hero->entity_id).add_name_attr("atk_speed", 10);
  attr_of(mob->entity_id).add_name_attr("atk_speed", 10);
  EXPECT_EQ(attr_of(hero->entity_id).attr.get(Attr::atk_speed), 50);
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::atk_speed), 50) << "the hero's cap binds monsters too";
  attr_of(mob->entity_id).add_name_attr("speed", -30);
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::speed), 0) << "the monster's own floor";
  attr_of(mob->entity_id).add_name_attr("atk_speed", -20);
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::atk_speed), 30) << "a cap does not stop a fall";

  // Without a player entity nothing bounds the change.
  hero->_destroy();
  // The cap went away with the hero's run data, so 30 + 40 reaches 70 although 50 was the limit
  // before.
  attr_of(mob->entity_id).add_name_attr("atk_speed", 40);
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::atk_speed), 70);
}

TEST_F(RoleAttrTest, MaxHpChangesRefillOutsideBattleAndNeverLeaveHitPointsAboveTheMaximum) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 60}}));
  C_RoleAttr& a = attr_of(hero->entity_id);
  int hp_events = 0;
  services->event_bus().hp_changed.connect([&] { ++hp_events; });

  challenge().battle_status = true;
  a.add_name_attr("max_hp", 20);
  EXPECT_EQ(a.hp(), 60) << "in battle the hero's hit points do not follow a raise";
  // The event goes out for the changed maximum even though the hit points stayed at 60.
  EXPECT_EQ(hp_events, 1);

  // Fills the hero to the raised maximum of 120 so that the cut to 80 has something to take away.
  a.attr.set(Attr::hp, 120);
  a.add_name_attr("max_hp", -40);
  EXPECT_EQ(a.hp(), 80) << "a lowered maximum takes the hit points down with it";
  // The limit is the maximum with its companion: the field stays at 80, but 80 less 50 percent
  // allows only 40.
  a.add_name_attr("max_hp_rate", -50);
  EXPECT_EQ(a.hp(), 40);
  EXPECT_EQ(a.hp_add(10, hero->entity_id), 0) << "a heal at the maximum reports nothing, never a negative amount";

  challenge().battle_status = false;
  // Brings the companion back to 0, so the next change ends at a plain 80 + 20 = 100. Both changes
  // refill, because the battle is over.
  a.add_name_attr("max_hp_rate", 50);
  a.add_name_attr("max_hp", 20);
  EXPECT_EQ(a.hp(), 100) << "outside battle the hit points become the new maximum";
}

TEST_F(RoleAttrTest, AHealAboveALoweredMaximumClampsAndReportsZero) {
  // The stale state an older save or a direct write can leave: hit points above the maximum.
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 50}, {Attr::hp, 90}}));
  C_RoleAttr& a = attr_of(hero->entity_id);
  // The clamp moves the hit points from 90 to 50. That difference of -40 must not reach the caller
  // or the hp_add counter, so both see 0.
  EXPECT_EQ(a.hp_add(10, hero->entity_id), 0);
  EXPECT_EQ(a.hp(), 50);
  EXPECT_EQ(round_of(hero->entity_id).get_number("hp_add"), 0);
  a.attr.set(Attr::sheild, 30);
  a.attr.set(Attr::max_sheild, 10);
  EXPECT_EQ(a.sheild_add(5, hero->entity_id), 0);
  EXPECT_EQ(a.sheild(), 10);
}

TEST_F(RoleAttrTest, RefreshFreeCountIsACounterThatGrowsByOne) {
  TestFighter* hero = make_player();
  // The amount 5 is ignored, and the result is found in the hero's run data.
  attr_of(hero->entity_id).add_name_attr("refresh_free_count", 5);
  EXPECT_EQ(round_of(hero->entity_id).get_number("refresh_free_count"), 1);
}

TEST_F(RoleAttrTest, LossesGoThroughTheShieldFirst) {
  // The return value is the hit less what the shield took: 30 against a shield of 20 passes 10. In
  // the last case 130 is returned although only 100 hit points were there to lose, so callers must
  // not read it as the hit points removed.
  struct Case {
    double shield, hp, hit;
    double shield_after, hp_after, passed;
  } cases[] = {
      {20, 100, 30, 0, 90, 10},
      {20, 100, 15, 5, 100, 0},
      {20, 100, 20, 0, 100, 0},
      {0, 100, 130, 0, 0, 130},  // the part that passed, not limited to what was left
  };
  for (const Case& c : cases) {
    C_RoleAttr a(attrs({{Attr::sheild, c.shield}, {Attr::hp, c.hp}}));
    // Starts at 4 s so that the 0 checked below proves a reset, including in the cases where the
    // shield takes everything.
    a.no_hurt_ns() = 4'000'000'000;
    EXPECT_EQ(a.hp_lose(c.hit, 0, 0), c.passed) << c.hit;
    EXPECT_EQ(a.sheild(), c.shield_after);
    EXPECT_EQ(a.hp(), c.hp_after);
    EXPECT_EQ(a.no_hurt_ns(), 0) << "every loss restarts the shield's quiet time";
  }
}

TEST_F(RoleAttrTest, AKillIsCreditedOnceToAnAttackerThatStillHasRunCounters) {
  TestFighter* hero = make_player();
  struct Case {
    const char* role;
    const char* counter;
    int expect;
  } cases[] = {{"normal", "kill_normal", 1}, {"elite", "kill_elite", 1}, {"boss", "kill_normal", 0}};
  for (const Case& c : cases) {
    TestFighter* mob = make_monster(attrs({{Attr::hp, 5}}), c.role);
    C_RoundData& rd = round_of(hero->entity_id);
    // The hero and its counters are shared by all three cases, so each one compares against the
    // values from before its own kill.
    const double before_n = rd.get_number("kill_normal"), before_e = rd.get_number("kill_elite");
    attr_of(mob->entity_id).hp_lose(8, hero->entity_id, mob->entity_id);
    // hp_lose leaves the entity in the registry, so the component can still be reached. A further
    // hit on a fighter already at 0 must not be credited again.
    attr_of(mob->entity_id).hp_lose(8, hero->entity_id, mob->entity_id);
    const double got = rd.get_number(c.counter) - (std::string(c.counter) == "kill_normal" ? before_n : before_e);
    EXPECT_EQ(got, c.expect) << c.role;
  }
  int kill_events = 0;
  services->event_bus().kill_normal.connect([&](int) { ++kill_events; });
  TestFighter* mob = make_monster(attrs({{Attr::hp, 5}}));
  attr_of(mob->entity_id).hp_lose(5, hero->entity_id, mob->entity_id);
  EXPECT_EQ(kill_events, 1);
  // An attacker that has no run counters credits nothing and the loss still applies.
  TestFighter* other = make_monster(attrs({{Attr::hp, 5}}));
  TestFighter* killer = make_monster();
  attr_of(other->entity_id).hp_lose(9, killer->entity_id, other->entity_id);
  EXPECT_EQ(attr_of(other->entity_id).hp(), 0);
  // One from the normal case in the loop and one from the kill that raised the event. The boss and
  // the monster killed by another monster add nothing.
  EXPECT_EQ(round_of(hero->entity_id).get_number("kill_normal"), 2);
}

TEST_F(RoleAttrTest, HealsCountOverflowForTheHeroAndReturnWhatWasHealed) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 95}}));
  C_RoleAttr& a = attr_of(hero->entity_id);
  C_RoundData& rd = round_of(hero->entity_id);
  // Only 5 of the 10 fit below the maximum. hp_add counts those 5, but hp_over_add takes the whole
  // amount asked for, not just the 5 in excess.
  EXPECT_EQ(a.hp_add(10, hero->entity_id), 5);
  EXPECT_EQ(a.hp(), 100);
  EXPECT_EQ(rd.get_number("hp_over_add"), 10);
  EXPECT_EQ(rd.get_number("hp_add"), 5);
  EXPECT_EQ(a.hp_add(10, hero->entity_id), 0) << "at full nothing is healed";
  EXPECT_EQ(rd.get_number("hp_over_add"), 20) << "but the asked amount still counts";
  a.attr.set(Attr::hp, 50);
  EXPECT_EQ(a.hp_add(20, hero->entity_id), 20);

  C_RoleAttr s(attrs({{Attr::max_sheild, 10}, {Attr::sheild, 8}}));
  EXPECT_EQ(s.sheild_add(5, 0), 2);
  EXPECT_EQ(s.sheild(), 10);
  EXPECT_EQ(s.sheild_add(5, 0), 0);
}

TEST_F(RoleAttrTest, HitPointConditionsFireWithAPrivateCopyOfTheirArguments) {
  record_handler("test_hp_cond");
  record_handler("test_dead");
  // The two condition rows differ in cd. With 20 the row fires after a loss that leaves hit points
  // below that mark, even if the shield took the hit, and after a heal that ends at or above it.
  // With 0 it wants a loss that really reaches the hit points, or a heal to full.
  add_row("t-cond-low", {{"buff_type", "hp_condition"}, {"cd", 20.0}, {"fire_func", "test_hp_cond"},
                         {"fire_func_args", {{"k", 1}}}});
  add_row("t-cond-any", {{"buff_type", "hp_condition"}, {"cd", 0.0}, {"fire_func", "test_hp_cond"}});
  add_row("t-dead", {{"buff_type", "dead"}, {"fire_func", "test_dead"}});
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 100}, {Attr::hp, 50}, {Attr::sheild, 100}}));
  buffs_of(hero->entity_id).set_by_cfg({"t-cond-low", "t-cond-any", "t-dead"}, hero->entity_id);
  C_RoleAttr& a = attr_of(hero->entity_id);

  // 50 hit points are above the mark of 20 and none are lost, so neither row has a reason to fire.
  a.hp_lose(10, 0, hero->entity_id);  // the shield takes it all: only "any" rows want a real loss
  EXPECT_TRUE(calls.empty());
  a.attr.set(Attr::sheild, 0);
  a.hp_lose(35, 0, hero->entity_id);  // 15 left: both rows fire
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args["fire_type"], 0);
  EXPECT_EQ(calls[0].args["k"], 1);
  // fire_type is added for each firing, 0 for a loss and 1 for a heal. Written into the row
  // itself, it would stay there for later firings.
  EXPECT_FALSE(buffs_of(hero->entity_id).find("t-cond-low")->fire_func_args().contains("fire_type"))
      << "the row's own arguments are left alone";
  calls.clear();
  a.attr.set(Attr::sheild, 100);
  a.hp_lose(10, 0, hero->entity_id);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"test_hp_cond"})) << "at 15 hit points a shielded hit still fires";
  calls.clear();

  a.hp_add(100, hero->entity_id);  // back to full: the cd 20 row (>= 20) and the cd 0 row (full)
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].args["fire_type"], 1);
  calls.clear();

  a.attr.set(Attr::sheild, 0);
  a.hp_lose(500, 77, hero->entity_id);
  // Both conditions fire before the death row, so their handlers run ahead of the one for dead.
  EXPECT_EQ(call_names(), (std::vector<std::string>{"test_hp_cond", "test_hp_cond", "test_dead"}));
  EXPECT_EQ(calls.back().attacker, 77);
  EXPECT_EQ(calls.back().victim, hero->entity_id);
  // The two hits of 10 that the shield took are left out, while the last one counts its full 500
  // although only 100 hit points were left.
  EXPECT_EQ(round_of(hero->entity_id).get_number("hp_lose"), 35 + 500) << "after the shield";
}

TEST_F(RoleAttrTest, TheSnapshotKeepsTheSavedFieldsWithTheirCompanionsAndSkipsWhatItDoesNotKeep) {
  TestFighter* hero = make_player(attrs({{Attr::max_hp, 80}, {Attr::max_hp_rate, 25}, {Attr::lucky, 35},
                                         {Attr::character_id, 1001}, {Attr::lv_attr_pool_rarity, 5}}));
  const Json saved = attr_of(hero->entity_id).attr_to_dic();
  // A saved field that is added or dropped changes this number, so it has to be adjusted along
  // with the list.
  EXPECT_EQ(saved.size(), 50u + 22u) << "the 50 fields and the companions that 22 of them have";
  EXPECT_EQ(saved["max_hp_rate"], 25);
  EXPECT_FALSE(saved.contains("hp"));
  EXPECT_FALSE(saved.contains("character_id"));

  // The re-worn items gave other values; the snapshot wins for what it lists.
  TestFighter* back = make_player(attrs({{Attr::lucky, 20}, {Attr::max_hp, 10}, {Attr::lv_attr_pool_rarity, 3}}));
  Json edited = saved;
  edited["character_id"] = 7;      // not a saved field
  edited["no_such_field"] = 1;     // no field at all
  edited["def"] = "a lot";         // no number
  // Set to 4 so that text read as 0 would show up in the check below.
  attr_of(back->entity_id).attr.set(Attr::def, 4);
  attr_of(back->entity_id).dic_to_attr(edited);
  const C_RoleAttr& a = attr_of(back->entity_id);
  EXPECT_EQ(a.attr.get(Attr::lucky), 35);
  EXPECT_EQ(a.attr.get(Attr::max_hp_rate), 25);
  EXPECT_EQ(a.attr.get(Attr::def), 4) << "a value that is no number leaves the field";
  EXPECT_EQ(a.attr.get(Attr::character_id), 0);
  EXPECT_EQ(a.attr.get(Attr::lv_attr_pool_rarity), 3) << "not in the snapshot: kept";
  // Neither the snapshot nor this fighter's starting attributes hold hit points. Loading fills
  // them to the restored maximum, 80 plus 25 percent.
  EXPECT_EQ(a.hp(), 100) << "full, with the companion";
}

}  // namespace
