// Damage resolution: the player-side hit in its order of steps, the monster-side hit, heal
// shots and the buff cast of buff areas.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/combat/c_weapon.h"
#include "game/combat/hitbox.h"
#include "game/core/event_bus.h"

using namespace combat_test;

namespace {

class DamageTest : public CombatFixture {
 protected:
  // A hit that always lands and never crits unless the script says otherwise.
  std::optional<DamageEvent> hit(Hitbox& box, TestFighter* victim, bool must_hit = true, bool must_not_crit = true) {
    BattleFighter f{victim->entity_id, victim->c_role_attr(), victim, victim};
    return BattleUtil::damage(box, f, must_hit, must_not_crit);
  }
  Hitbox& box_of(eng::EntityId attacker, const std::string& type = "melee_damage", eng::EntityId weapon = 0,
                 eng::EntityId bullet = 0, DamageEventType kind = DamageEventType::EXTEND_DAMAGE) {
    boxes_.push_back(std::make_unique<Hitbox>());
    boxes_.back()->setup({.fighter_entity_id = attacker,
                          .damage_type = type,
                          .weapon_entity_id = weapon,
                          .bullet_entity_id = bullet,
                          .damage_event_type = kind});
    return *boxes_.back();
  }
  // A weapon entity of a row made here.
  eng::EntityId make_weapon(const Json& attr_map, const Json& weapon_type, const Json& atk_type_rate = Json::object()) {
    auto row = std::make_shared<const WeaponCfg>(
        WeaponCfg::from(Json{{"attr", attr_map}, {"weapon_type", weapon_type}, {"atk_type_rate", atk_type_rate}}));
    return reg().create(std::make_unique<C_Weapon>("w-test", row), std::make_unique<C_Buff>());
  }
  std::vector<std::unique_ptr<Hitbox>> boxes_;
};

TEST_F(DamageTest, ArmourAndDamageReductionShapeTheValue) {
  struct Case {
    double def, reduce, expect;
  } cases[] = {{15, 0, 50}, {35, 0, 30}, {100, 0, 30}, {-15, 0, 150}, {-1000, 0, 170}, {0, 0.3, 70}, {0, 0, 100}};
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 100}}));
  for (const Case& c : cases) {
    TestFighter* mob = make_monster(attrs({{Attr::hp, 1000}, {Attr::def, c.def}, {Attr::damage_reduce, c.reduce}}));
    auto ev = hit(box_of(hero->entity_id), mob);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->damage_value(), c.expect) << "def " << c.def << " reduce " << c.reduce;
    EXPECT_EQ(attr_of(mob->entity_id).hp(), 1000 - c.expect);
    EXPECT_DOUBLE_EQ(apply_armour(100, c.def, c.reduce), c.expect) << "the shared formula";
  }
}

TEST_F(DamageTest, ValuesAreMadeWhole) {
  struct Case {
    double in, out;
  } cases[] = {{0.4, 1}, {1.0, 1}, {7.9, 7}, {0, 0}, {-3, 0}, {37.8, 37}, {100 * 0.7, 70}};
  for (const Case& c : cases) EXPECT_EQ(whole_damage(c.in), c.out) << c.in;
  // And through a hit: an attacker without any base attribute deals 0.
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster(attrs({{Attr::hp, 10}}));
  auto ev = hit(box_of(hero->entity_id), mob);
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->damage_value(), 0);
  EXPECT_TRUE(ev->is_hit);
}

TEST_F(DamageTest, UnarmedHitsAddOneHundredToTheHitChanceAndOneHundredFiftyToCrits) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}, {Attr::crit_dam_rate, 50}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 1000}}));
  Hitbox& box = box_of(hero->entity_id);
  BattleUtil::script_draws({99.9, 0.0});  // hit roll, then crit roll
  auto ev = hit(box, mob, false, false);
  ASSERT_TRUE(ev);
  EXPECT_TRUE(ev->is_hit) << "100 + 0 - 0 beats any draw below 100";
  EXPECT_FALSE(ev->is_crit) << "crit chance 0";
  EXPECT_EQ(ev->damage_value(), 10);
  attr_of(hero->entity_id).attr.set(Attr::crit_rate, 100);
  BattleUtil::script_draws({50, 50});
  ev = hit(box, mob, false, false);
  EXPECT_TRUE(ev->is_crit);
  EXPECT_EQ(ev->damage_value(), 20) << "10 x (50 + 150) / 100";
  EXPECT_EQ(BattleUtil::scripted_draws_left(), 0u);
}

TEST_F(DamageTest, AMissFiresTheVictimsDodgeBuffsAndCarriesNothing) {
  record_handler("test_dodge");
  add_row("t-dodge", {{"buff_type", "dodge"}, {"target_type", "t"}, {"fire_func", "test_dodge"}});
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}, {Attr::dodge, 30}}));
  buffs_of(mob->entity_id).set_by_cfg({"t-dodge"}, mob->entity_id);
  BattleUtil::script_draws({70.0});  // 100 - 30: 70 is not below 70
  auto ev = hit(box_of(hero->entity_id), mob, false);
  ASSERT_TRUE(ev);
  EXPECT_FALSE(ev->is_hit);
  EXPECT_EQ(ev->damage_value(), 0);
  EXPECT_EQ(ev->fighter, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].receiver, mob->entity_id);
  EXPECT_EQ(calls[0].attacker, hero->entity_id);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 100);
  attr_of(hero->entity_id).attr.set(Attr::must_hit, 1);
  BattleUtil::script_draws({});
  EXPECT_TRUE(hit(box_of(hero->entity_id), mob, false)->is_hit) << "the attacker's must_hit forces the hit";
}

TEST_F(DamageTest, WeaponHitsFireTheirBuffListsInOrder) {
  for (const char* n : {"h_atk_t", "h_atk_f", "h_atk_fattr", "h_wpn_f", "h_wpn_t", "h_be_f", "h_be_t", "h_crit_f",
                        "h_crit_t", "h_kill_w", "h_kill_a", "h_filtered_out"}) {
    record_handler(n);
  }
  // The "f-attr" handler hands back a bonus of 50 % damage.
  buff_handlers().remove("h_atk_fattr");
  record_handler("h_atk_fattr", HandlerArity::two_to_four, AttrBonus{"damage_rate", 50});
  auto row = [&](const char* key, const char* type, const char* target, const char* fn, const char* wt = "") {
    add_row(key, {{"buff_type", type}, {"target_type", target}, {"fire_func", fn}, {"weapon_type", wt}});
  };
  row("r1", "hit", "t", "h_atk_t", "melee");
  row("r2", "hit", "f", "h_atk_f");
  row("r3", "hit", "f-attr", "h_atk_fattr");
  row("r4", "hit", "f", "h_filtered_out", "range");
  row("r5", "crit", "f", "h_crit_f", "range");  // crit rows are not filtered
  row("r6", "crit", "t", "h_crit_t");
  row("r7", "hit_kill", "f", "h_kill_a", "blunt");
  row("w1", "hit", "t", "h_wpn_t");
  row("w2", "hit", "f", "h_wpn_f", "range");  // the weapon's own rows are not filtered
  row("w3", "hit_kill", "f", "h_kill_w");
  row("v1", "be_hit", "t", "h_be_t");
  row("v2", "be_hit", "f", "h_be_f");

  TestFighter* hero = make_player(attrs({{Attr::crit_rate, 100}, {Attr::crit_dam_rate, 200}, {Attr::melee_damage, 5}}));
  buffs_of(hero->entity_id).set_by_cfg({"r1", "r2", "r3", "r4", "r5", "r6", "r7"}, hero->entity_id);
  eng::EntityId weapon = make_weapon({{"weapon_damage", 10}}, {"melee", "blunt"}, {{"melee_damage", 2.0}});
  buffs_of(weapon).set_by_cfg({"w1", "w2", "w3"}, hero->entity_id);
  TestFighter* mob = make_monster(attrs({{Attr::hp, 40}}));
  buffs_of(mob->entity_id).set_by_cfg({"v1", "v2"}, mob->entity_id);

  auto ev = hit(box_of(hero->entity_id, "ranged_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE), mob, true, false);
  ASSERT_TRUE(ev);
  // Base 10 + 5 x 2 (the row's factors, not the box's damage type); +50 % from f-attr; crit x 2.
  EXPECT_EQ(ev->damage_value(), 60);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 0);
  EXPECT_TRUE(ev->is_crit);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"h_atk_t", "h_atk_f", "h_atk_fattr", "h_wpn_f", "h_wpn_t", "h_be_f",
                                                    "h_be_t", "h_crit_f", "h_crit_t", "h_kill_w", "h_kill_a"}));
  auto receiver_of = [&](const char* n) {
    for (const Call& c : calls) {
      if (c.name == n) return c.receiver;
    }
    return eng::EntityId{-1};
  };
  EXPECT_EQ(receiver_of("h_be_f"), hero->entity_id) << "be_hit f runs on the attacker";
  EXPECT_EQ(receiver_of("h_be_t"), mob->entity_id) << "be_hit t runs on the victim";
  EXPECT_EQ(round_of(hero->entity_id).get_number("melee_kill"), 1);
  EXPECT_EQ(round_of(hero->entity_id).get_number("blunt_kill"), 1);
  EXPECT_EQ(round_of(hero->entity_id).get_number("range_kill"), 0);
}

// A hit's rows are those held when the hit began: a handler that sells every one of them
// still leaves the later ones to run, on their own records, which live until the hit ends.
TEST_F(DamageTest, RowsTakenOutByAHandlerStillRunOnceAndThenGo) {
  record_handler("h_second");
  record_handler("h_sell_all");  // replaced below; the fixture takes it out again
  std::weak_ptr<BuffData> second;
  std::vector<std::string> seen;
  buff_handlers().add_role("h_sell_all", HandlerArity::two_to_four, [&](C_RoleAttr& r, const HandlerCall& c) {
    seen.push_back(c.buff.buff_id);
    C_Buff& store = buffs_of(r.entity_id());
    second = store.find("s2");
    store.del_buff("s2");
    store.del_buff("s1");
    return HandlerResult{};
  });
  add_row("s1", {{"buff_type", "hit"}, {"target_type", "f"}, {"fire_func", "h_sell_all"}});
  add_row("s2", {{"buff_type", "hit"}, {"target_type", "f"}, {"fire_func", "h_second"}});
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 5}}));
  buffs_of(hero->entity_id).set_by_cfg({"s1", "s2"}, hero->entity_id);
  eng::EntityId weapon = make_weapon({{"weapon_damage", 10}}, {"melee"});
  TestFighter* mob = make_monster(attrs({{Attr::hp, 1000}}));

  for (int round = 0; round < 2; ++round) {
    calls.clear();
    ASSERT_TRUE(hit(box_of(hero->entity_id, "ranged_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE), mob));
    EXPECT_EQ(call_names(), round == 0 ? std::vector<std::string>{"h_second"} : std::vector<std::string>{});
  }
  EXPECT_EQ(seen, std::vector<std::string>{"s1"});
  EXPECT_TRUE(buffs_of(hero->entity_id).empty());
  EXPECT_TRUE(second.expired()) << "a record sold during the hit is let go when the hit ends";
}

TEST_F(DamageTest, AWeaponKillIsCountedByTypeBeforeTheKillSignalThatBountiesReadItOn) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 5}}));
  eng::EntityId weapon = make_weapon({{"weapon_damage", 10}}, {"melee"});
  std::vector<double> seen;  // the melee kill count at each kill signal
  services->event_bus().kill_normal.connect(
      [&](int) { seen.push_back(round_of(hero->entity_id).get_number("melee_kill")); });
  const struct {
    double hp, shield;
    bool kills;
  } cases[] = {{10, 0, true}, {10, 5, false}, {30, 0, false}, {3, 4, true}};
  double kills = 0;
  for (const auto& c : cases) {
    TestFighter* mob = make_monster(attrs({{Attr::hp, c.hp}, {Attr::sheild, c.shield}}));
    ASSERT_TRUE(hit(box_of(hero->entity_id, "melee_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE), mob));
    if (c.kills) ++kills;
    EXPECT_EQ(attr_of(mob->entity_id).hp() <= 0, c.kills) << c.hp << " " << c.shield;
    EXPECT_EQ(round_of(hero->entity_id).get_number("melee_kill"), kills) << c.hp << " " << c.shield;
  }
  EXPECT_EQ(seen, (std::vector<double>{1, 2})) << "each signal already counts its own kill";
}

TEST_F(DamageTest, ExtensionHitsFireNoHitBuffsAndNeverCrit) {
  record_handler("h_hit");
  record_handler("h_be");
  add_row("r-hit", {{"buff_type", "hit"}, {"target_type", "f"}, {"fire_func", "h_hit"}});
  add_row("r-be", {{"buff_type", "be_hit"}, {"target_type", "t"}, {"fire_func", "h_be"}});
  TestFighter* hero = make_player(attrs({{Attr::ranged_damage, 8}, {Attr::crit_rate, 100}}));
  buffs_of(hero->entity_id).set_by_cfg({"r-hit"}, hero->entity_id);
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}));
  buffs_of(mob->entity_id).set_by_cfg({"r-be"}, mob->entity_id);
  Hitbox& box = box_of(hero->entity_id, "ranged_damage");
  box.desc.must_hit = true;  // an extension box ignores its own flag
  BattleUtil::script_draws({99.5});
  BattleFighter f{mob->entity_id, mob->c_role_attr(), mob, mob};
  auto ev = BattleUtil::damage(box, f, false, true);
  ASSERT_TRUE(ev);
  EXPECT_TRUE(ev->is_hit);
  EXPECT_FALSE(ev->is_crit);
  EXPECT_EQ(ev->damage_value(), 8);
  EXPECT_EQ(call_names(), (std::vector<std::string>{"h_be"}));
}

TEST_F(DamageTest, AShieldThatTakesTheWholeHitLeavesNoLifesteal) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}, {Attr::hp_steal, 50}, {Attr::hp, 50}, {Attr::max_hp, 100}}));
  eng::EntityId weapon = make_weapon(Json::object(), Json::array(), {{"melee_damage", 1.0}});
  TestFighter* shielded = make_monster(attrs({{Attr::hp, 100}, {Attr::sheild, 50}}));
  auto ev = hit(box_of(hero->entity_id, "melee_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE), shielded);
  EXPECT_EQ(ev->damage_value(), 0);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 50);
  TestFighter* bare = make_monster(attrs({{Attr::hp, 100}}));
  Hitbox& box = box_of(hero->entity_id, "melee_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE);
  hit(box, bare);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 55) << "50 % of 10";
  box.desc.must_not_steal = true;
  hit(box, bare);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 55);
}

TEST_F(DamageTest, KnockbackIsTheSummedDistanceTimesTheRateCut) {
  struct Case {
    double attacker, weapon, rate;
    int stored;
  } cases[] = {{3, 0, 0.5, 1}, {3, 0, 0, 0}, {0.6, 0, 1, 0}, {10, 5, 2, 30}};
  for (const Case& c : cases) {
    TestFighter* hero = make_player(attrs({{Attr::knockback_distance, c.attacker}}), {0, 0});
    eng::EntityId weapon = make_weapon({{"knockback_distance", c.weapon}}, Json::array());
    TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}), "normal", {0, 300});
    Hitbox& box = box_of(hero->entity_id, "melee_damage", weapon, 0, DamageEventType::WEAPON_DAMAGE);
    box.desc.knockback_rate = c.rate;
    auto ev = hit(box, mob);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->knockback_distance(), c.stored);
    if (c.stored) {
      ASSERT_EQ(mob->pushes.size(), 1u);
      EXPECT_EQ(mob->pushes[0].second, c.stored);
      EXPECT_NEAR(mob->pushes[0].first.y, 1.0, 1e-12) << "away from the attacker";
    } else {
      EXPECT_TRUE(mob->pushes.empty());
    }
  }
}

TEST_F(DamageTest, MoneyAndHealingTypesTakeTheirOwnBase) {
  TestFighter* hero = make_player(attrs({{Attr::damage_rate, 50}, {Attr::melee_damage, 999}}));
  round_of(hero->entity_id).add_money(40);
  TestFighter* mob = make_monster(attrs({{Attr::hp, 1000}}));
  Hitbox& money = box_of(hero->entity_id, "money");
  money.desc.damage_const_rate = 0.5;
  EXPECT_EQ(hit(money, mob)->damage_value(), 30) << "0.5 x 40 gold x 1.5";
  Hitbox& over = box_of(hero->entity_id, "hp_over_add");
  over.desc.damage_value = 20;
  EXPECT_EQ(hit(over, mob)->damage_value(), 30);
}

TEST_F(DamageTest, ResolutionStopsWhenItsPartiesAreGoneOrTheBattleIsOff) {
  TestFighter* hero = make_player(attrs({{Attr::melee_damage, 10}}));
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}));
  Hitbox& box = box_of(hero->entity_id);
  challenge().battle_status = false;
  EXPECT_FALSE(hit(box, mob));
  challenge().battle_status = true;
  box.desc.exclude_ids = {mob->entity_id};
  EXPECT_FALSE(hit(box, mob));
  box.desc.exclude_ids.clear();
  EXPECT_FALSE(hit(box_of(hero->entity_id, "melee_damage", 123456), mob)) << "a weapon that is gone";
  EXPECT_FALSE(hit(box_of(hero->entity_id, "melee_damage", 0, 123456), mob)) << "a projectile that is gone";
  EXPECT_FALSE(hit(box_of(987654), mob)) << "an attacker that is gone";
  TestFighter* other_hero = make_player(attrs({{Attr::hp, 100}}));
  EXPECT_FALSE(hit(box, other_hero)) << "the hero exposes no buffs: player-side hits are not resolved";
  mob->is_destroyed = true;
  EXPECT_FALSE(hit(box, mob));
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 100);
}

TEST_F(DamageTest, BuffAreasCastOnADrawBelowTheirChanceAndNeverOnBosses) {
  TestFighter* hero = make_player();
  TestFighter* mob = make_monster(attrs({{Attr::hp, 100}}));
  TestFighter* boss = make_monster(attrs({{Attr::hp, 100}}), "boss");
  Hitbox& area = box_of(hero->entity_id, "", 0, 0, DamageEventType::BUFF_HOST);
  area.desc.buffs = {"b-t-3000440"};
  struct Case {
    double draw;
    bool cast;
  } cases[] = {{100, false}, {99, true}};
  for (const Case& c : cases) {
    buffs_of(mob->entity_id).del_buff("b-t-3000440");
    BattleUtil::script_draws({c.draw});
    EXPECT_FALSE(hit(area, mob)) << "a cast returns nothing";
    EXPECT_EQ(buffs_of(mob->entity_id).has("b-t-3000440"), c.cast) << c.draw;
  }
  BattleUtil::script_draws({0});
  hit(area, boss);
  EXPECT_TRUE(buffs_of(boss->entity_id).empty());
  EXPECT_EQ(BattleUtil::scripted_draws_left(), 1u) << "a boss is refused before the draw";
}

TEST_F(DamageTest, MonsterHitsRollOnlyAgainstDodgeAndOutliveTheirAttacker) {
  TestFighter* hero = make_player(attrs({{Attr::hp, 100}, {Attr::def, 15}}));
  TestFighter* mob = make_monster(attrs({{Attr::melee_damage, 20}, {Attr::damage_rate, 50}}));
  Hitbox& body = box_of(mob->entity_id, "melee_damage", 0, 0, DamageEventType::ENEMY_BODY_DAMAGE);
  auto ev = BattleUtil::enemy_damage(body, hero->entity_id);
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->damage_value(), 15) << "20 x 1.5, halved by def 15";
  EXPECT_EQ(ev->fighter, mob->entity_id);
  EXPECT_EQ(attr_of(hero->entity_id).hp(), 85);

  attr_of(hero->entity_id).attr.set(Attr::dodge, 40);
  BattleUtil::script_draws({60});
  EXPECT_FALSE(BattleUtil::enemy_damage(body, hero->entity_id)->is_hit);
  attr_of(hero->entity_id).attr.set(Attr::dodge, 0);

  reg().remove(mob->entity_id);
  EXPECT_FALSE(BattleUtil::enemy_damage(body, hero->entity_id)) << "gone, and no preset damage";
  body.desc.damage_value = 12;
  body.desc.damage_const_rate = 1;
  ev = BattleUtil::enemy_damage(body, hero->entity_id);
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->damage_value(), 6) << "12 before armour";
  EXPECT_EQ(ev->fighter, 0);
  Hitbox& skill = box_of(mob->entity_id, "melee_damage", 0, 0, DamageEventType::ENEMY_SKILL_DAMAGE);
  skill.desc.damage_value = 40;
  skill.desc.damage_const_rate = 0.5;
  EXPECT_EQ(BattleUtil::enemy_damage(skill, hero->entity_id)->damage_value(), 10);
}

TEST_F(DamageTest, HealShotsHealAFractionOfTheMaximumAndReportItNegative) {
  TestFighter* mob = make_monster(attrs({{Attr::hp, 90}, {Attr::max_hp, 100}}));
  auto ev = BattleUtil::heal_target(0.2, mob->entity_id);
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->damage_value(), -10);
  EXPECT_EQ(attr_of(mob->entity_id).hp(), 100);
  EXPECT_EQ(BattleUtil::heal_target(0.2, mob->entity_id)->damage_value(), 0);
  challenge().battle_status = false;
  EXPECT_TRUE(BattleUtil::heal_target(0.2, mob->entity_id)) << "heals do not look at the battle";
  EXPECT_FALSE(BattleUtil::heal_target(0.2, 424242));
}

}  // namespace
