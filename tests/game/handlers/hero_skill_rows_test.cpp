// The hero skills: every row of the game's buff table keyed b-c-..., applied to the hero as
// building the hero does (held and owned by the hero), driven by the clock or the event it
// waits for, and checked against what the skill is to do. A test makes sure that every
// such row is one of the cases here, and every case watches for a handler that is missing
// or refuses its number of values.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "engine/core/log.h"
#include "game/core/constant.h"
#include "game/core/event_bus.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/mushroom.h"
#include "game/projectiles/omnislash.h"
#include "game/projectiles/shadow_line.h"
#include "game/run/shop_up.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

// A run that must meet no missing handler and no refused call.
struct Watch {
  explicit Watch(std::string k) : key(std::move(k)) { buff_handlers().clear_reported(); }
  ~Watch() {
    static const std::regex re("buff handler '([a-z_]+)' (is not defined|takes)");
    EXPECT_FALSE(std::regex_search(log.text, re)) << key << ":\n" << log.text;
  }
  std::string key;
  eng::log::Capture log;
};

const std::set<std::string> kCases = {"b-c-100200", "b-c-100201", "b-c-100300", "b-c-100301", "b-c-100302",
                                      "b-c-100400", "b-c-100500", "b-c-100501", "b-c-100600", "b-c-100700",
                                      "b-c-100701", "b-c-100702", "b-c-100800"};

class HeroSkillRowsTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    hero = make_hero(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::crit_rate, 100}, {Attr::ranged_damage, 10}}),
                     {0, 0});
  }
  // The skill as building the hero applies it.
  BuffPtr skill(const std::string& key) {
    buffs_of(hero->entity_id).set_by_cfg({key}, hero->entity_id);
    return buffs_of(hero->entity_id).find(key);
  }
  TestFighter* mob(eng::Vec2 at = {400, 0}) {
    TestFighter* m = make_monster(attrs({{Attr::hp, 1000}, {Attr::max_hp, 1000}}), "normal", at);
    hero->targets.push_back(m);
    return m;
  }
  // A count row of a skill's count type, answering `n`.
  void count_row(const std::string& type, double n) {
    add_row("count-" + type,
            {{"buff_type", type}, {"fire_func", "add_count"}, {"fire_func_args", {{"const_count", n}}}});
    buffs_of(hero->entity_id).add_buff(buff_of_row("count-" + type, hero->entity_id, hero->entity_id));
  }
  TestHero* hero = nullptr;
};

TEST_F(HeroSkillRowsTest, EveryHeroSkillRowIsACaseHere) {
  std::set<std::string> in_table;
  for (const auto& [key, r] : buff_table().data) {
    if (key.as_text().rfind("b-c-", 0) == 0) in_table.insert(key.as_text());
  }
  EXPECT_EQ(in_table, kCases);
}

// b-c-100200: +300 range once while standing in battle, taken back on moving.
TEST_F(HeroSkillRowsTest, StandingStillGrantsRangeOnceAndMovingTakesItBack) {
  Watch w("b-c-100200");
  skill("b-c-100200");
  const double base = field(hero->entity_id, Attr::atk_range);
  round_of(hero->entity_id).stand_time = 0.05;
  ticks(hero->entity_id, 5);
  EXPECT_EQ(field(hero->entity_id, Attr::atk_range), base + 300);
  round_of(hero->entity_id).stand_time = 0;
  ticks(hero->entity_id);
  EXPECT_EQ(field(hero->entity_id, Attr::atk_range), base);
}

// b-c-100201: a crit after the 3 s cooldown fires a fan at the first target; one before it
// does nothing.
TEST_F(HeroSkillRowsTest, Hero1002FiresItsVolleyOnACritOnlyAfterItsWait) {
  Watch w("b-c-100201");
  TestFighter* m = mob();
  attr_of(hero->entity_id).attr.set(Attr::bounce_count, 1);
  const struct {
    int ticks;
    int extra;  // a count row answering this much
    int volleys;
    int bullets;
  } cases[] = {{30, 0, 0, 0}, {31, 0, 1, 1}, {31, 1, 1, 2}};
  for (const auto& c : cases) {
    for (PlayerProjectile* p : bullets()) p->_destroy();
    frame();
    if (BuffPtr old = buffs_of(hero->entity_id).find("b-c-100201")) buffs_of(hero->entity_id).erase(*old);
    if (c.extra) count_row("banana_gun_skill_count", c.extra);
    BuffPtr b = skill("b-c-100201");
    ticks(hero->entity_id, c.ticks);
    const int shows = hero->fire_shows;
    passing_draws();
    weapon_hit(hero, m, true);
    frame();
    EXPECT_EQ(hero->fire_shows - shows, c.volleys) << c.ticks;
    const std::vector<PlayerProjectile*> shots = bullets();
    ASSERT_EQ(shots.size(), static_cast<size_t>(c.bullets)) << c.ticks << " +" << c.extra;
    if (c.volleys) {
      // A second crit a second later fires nothing more.
      ticks(hero->entity_id, 10);
      passing_draws();
      weapon_hit(hero, m, true);
      frame();
      EXPECT_EQ(hero->fire_shows - shows, c.volleys);
      EXPECT_EQ(bullets().size(), shots.size());
    }
    const eng::Vec2 aim = (hero->global_position() + eng::Vec2(0, -60)).direction_to(m->aim_position);
    for (size_t i = 0; i < shots.size(); ++i) {
      const double turn = i == 0 ? 0 : eng::deg_to_rad(30);
      EXPECT_NEAR(shots[i]->direction.angle(), aim.rotated(turn).angle(), 1e-9) << i;
      // From 60 px above the hero, along its direction.
      const eng::Vec2 from = hero->global_position() + eng::Vec2(0, -60);
      EXPECT_NEAR(from.direction_to(shots[i]->global_position()).angle(), shots[i]->direction.angle(), 1e-9);
      EXPECT_EQ(shots[i]->battle_damage_type, DamageEventType::EXTEND_DAMAGE);
      EXPECT_EQ(shots[i]->bullet()->cfg_pierce_count, 100);
      EXPECT_EQ(shots[i]->bullet()->bounce_count, 1 + 4) << "the hero's bounces and the row's";
      EXPECT_EQ(shots[i]->inst_texture, text_of(b->fire_func_args(), "texture"));
    }
    if (c.extra) buffs_of(hero->entity_id).del_buff("count-banana_gun_skill_count");
  }
}

// b-c-100300: a batch of gold in battle strikes one monster, with chance 25, for the hero's
// luck x 1 x (100 + damage rate) / 100 straight off its hit points.
TEST_F(HeroSkillRowsTest, GoldGainedStrikesARandomMonsterWithTheHerosLuck) {
  Watch w("b-c-100300");
  TestFighter* a = mob();
  TestFighter* b = mob({-400, 0});
  attr_of(hero->entity_id).attr.set(Attr::lucky, 20);
  attr_of(hero->entity_id).attr.set(Attr::damage_rate, 10);
  skill("b-c-100300");
  for (double draw : {30.0, 10.0}) {
    round_of(hero->entity_id).round_type_add("money_add", 4);
    BattleUtil::script_draws({draw});
    ticks(hero->entity_id);
  }
  EXPECT_EQ(2000 - attr_of(a->entity_id).hp() - attr_of(b->entity_id).hp(), 22) << "one strike, from the second batch";
}

// b-c-100301 and its mark b-c-100302: one draw for a batch marks up to as many monsters as
// gold came in; a hit on a marked monster drops a coin, and the mark lasts 5 s.
TEST_F(HeroSkillRowsTest, Hero1003MarksMonstersThatDropGoldWhenHit) {
  Watch w("b-c-100301");
  Watch w2("b-c-100302");
  TestFighter* a = mob();
  TestFighter* b = mob({-400, 0});
  skill("b-c-100301");
  auto marked = [&] {
    return int(buffs_of(a->entity_id).has("b-c-100302")) + int(buffs_of(b->entity_id).has("b-c-100302"));
  };
  round_of(hero->entity_id).round_type_add("money_add", 3);
  BattleUtil::script_draws({50});
  ticks(hero->entity_id);
  EXPECT_EQ(marked(), 0) << "the one draw for the batch failed";
  challenge().battle_status = false;
  round_of(hero->entity_id).round_type_add("money_add", 3);
  passing_draws();
  ticks(hero->entity_id);
  challenge().battle_status = true;
  ticks(hero->entity_id);
  EXPECT_EQ(marked(), 0) << "gold between stages marks nobody and is not carried over";
  round_of(hero->entity_id).round_type_add("money_add", 3);
  passing_draws();
  ticks(hero->entity_id);
  EXPECT_EQ(marked(), 2) << "three coins, two monsters: both";
  EXPECT_EQ(buffs_of(a->entity_id).find("b-c-100302")->attacker, hero->entity_id);

  // A landed hit drops one coin; a poison tick on the marked monster does too.
  const double gold = round_of(hero->entity_id).money();
  passing_draws();
  weapon_hit(hero, a, false);
  EXPECT_EQ(round_of(hero->entity_id).money(), gold + 1);
  BattleUtil::cast_buffs(hero->entity_id, b->entity_id, {"b_poison"});
  attr_of(hero->entity_id).attr.set(Attr::poison_damage, 10);
  passing_draws();
  ticks(b->entity_id, 11);
  EXPECT_LT(attr_of(b->entity_id).hp(), 1000);
  EXPECT_EQ(round_of(hero->entity_id).money(), gold + 2);
  // Marked again: nothing renews. A mark ends on its 52nd tick.
  BuffPtr mark = buffs_of(a->entity_id).find("b-c-100302");
  ticks(a->entity_id, 20);
  const double left = mark->alive_time;
  BattleUtil::cast_buffs(hero->entity_id, a->entity_id, {"b-c-100302"});
  EXPECT_EQ(mark->alive_time, left);
  TestFighter* c = mob({0, 400});
  BattleUtil::cast_buffs(hero->entity_id, c->entity_id, {"b-c-100302"});
  ticks(c->entity_id, 51);
  EXPECT_TRUE(buffs_of(c->entity_id).has("b-c-100302"));
  ticks(c->entity_id);
  EXPECT_FALSE(buffs_of(c->entity_id).has("b-c-100302"));
}

// b-c-100400: mushrooms every ~3 s in battle, one more per count, 100 px apart, of the
// buff's size; a touch turns one into a poison blast that leaves the base poison.
TEST_F(HeroSkillRowsTest, Hero1004PlantsMushroomsThatBurstIntoPoisonBlasts) {
  Watch w("b-c-100400");
  count_row("fire_mushroom_count", 1);
  BuffPtr b = skill("b-c-100400");
  b->scale = 1.2;
  ticks(hero->entity_id, 30);
  EXPECT_TRUE(on<Mushroom>(gd().effectlayer.get()).empty());
  ticks(hero->entity_id);
  std::vector<Mushroom*> ms = on<Mushroom>(gd().effectlayer.get());
  ASSERT_EQ(ms.size(), 2u) << "on the 31st tick";
  EXPECT_EQ(ms[0]->global_position(), hero->global_position());
  EXPECT_EQ(ms[1]->global_position(), hero->global_position() + eng::Vec2(100, 0));
  EXPECT_EQ(ms[0]->buff_scale, 1.2);
  challenge().battle_status = false;
  ticks(hero->entity_id, 31);
  EXPECT_EQ(on<Mushroom>(gd().effectlayer.get()).size(), 2u) << "none planted between stages";
  challenge().battle_status = true;

  attr_of(hero->entity_id).attr.set(Attr::poison_damage, 40);
  frame();
  TestFighter* m = mob({100, 0});
  frame(3);
  ASSERT_EQ(on<BuffBomb>(gd().effectlayer.get()).size(), 1u);
  EXPECT_EQ(attr_of(m->entity_id).hp(), 1000 - 40);
  seconds(0.3);
  EXPECT_TRUE(buffs_of(m->entity_id).has("b_poison")) << "the hidden pool after 0.3 s";
}

// b-c-100500 and b-c-100501: every 10 melee attacks an omnislash of 10 (+ counts) strikes;
// a hit taken restarts the count.
TEST_F(HeroSkillRowsTest, Hero1005SlashesEveryTenMeleeAttacksAndAHitRestartsTheCount) {
  Watch w("b-c-100500");
  Watch w2("b-c-100501");
  TestFighter* m = mob();
  count_row("omnislash_cut_count", 2);
  const eng::EntityId weapon = make_weapon();
  hero->weapons = {weapon};
  skill("b-c-100500");
  skill("b-c-100501");
  C_Weapon& wc = *reg().get<C_Weapon>(weapon);
  auto slashes_at = [&](int attacks) {
    wc.atk_counter = attacks;
    ticks(hero->entity_id);
    const std::vector<Omnislash*> made = on<Omnislash>(gd().effectlayer.get());
    for (Omnislash* s : made) s->_destroy();
    return made;
  };
  EXPECT_TRUE(slashes_at(9).empty());
  const std::vector<Omnislash*> first = slashes_at(10);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->slash_count, 12);
  EXPECT_EQ(first[0]->const_damage_rate, 1);
  EXPECT_TRUE(slashes_at(19).empty());
  EXPECT_EQ(slashes_at(20).size(), 1u);
  // Seven attacks on, a hit: the next slash needs ten more.
  slashes_at(27);
  passing_draws();
  body_hit(m, hero);
  EXPECT_TRUE(slashes_at(36).empty());
  EXPECT_EQ(slashes_at(37).size(), 1u);
}

// b-c-100600: a shadow line every ~5 s in battle at the hero's place, on the layer under the
// fighters; the fourth ends the first.
TEST_F(HeroSkillRowsTest, Hero1006LeavesShadowLinesAndKeepsThree) {
  Watch w("b-c-100600");
  BuffPtr b = skill("b-c-100600");
  b->dam_rate = 0.1;
  ticks(hero->entity_id, 51);
  EXPECT_TRUE(on<ShadowLine>(gd().under_effect_layer.get()).empty());
  ticks(hero->entity_id);
  ASSERT_EQ(on<ShadowLine>(gd().under_effect_layer.get()).size(), 1u) << "on the 52nd tick";
  ShadowLine* first = on<ShadowLine>(gd().under_effect_layer.get())[0];
  EXPECT_EQ(first->global_position(), hero->global_position());
  EXPECT_NEAR(first->hitbox()->desc.damage_const_rate, 0.35, 1e-12);
  EXPECT_EQ(first->hitbox()->desc.damage_type, "max_hp");
  const eng::EntityId first_id = first->entity_id;
  // Then on ticks 103 and 154; the fourth, on tick 205, ends the first.
  ticks(hero->entity_id, 204 - 52);
  EXPECT_EQ(b->extra_data.size(), 3u);
  EXPECT_TRUE(reg().find(first_id));
  ticks(hero->entity_id);
  frame();
  EXPECT_EQ(b->extra_data.size(), 3u);
  EXPECT_EQ(reg().find(first_id), nullptr) << "the fourth ended the first";
  EXPECT_EQ(on<ShadowLine>(gd().under_effect_layer.get()).size(), 3u);
}

// b-c-100700 and b-c-100701 edit the run's tables. Applied while the hero is built, before
// the run start creates the tables afresh, their edits still reach the run's tables, once;
// the run's end drops them.
TEST_F(HeroSkillRowsTest, Hero1007sTableEditsReachTheRunsTablesAndEndWithTheRun) {
  Watch w("b-c-100700");
  Watch w2("b-c-100701");
  Setting& s = services->setting();
  auto weights = [&](const char* column) { return reals_of(*s.level_pool.data.at_index(0).second, column); };
  const std::vector<double> w0 = weights("w_list");
  const std::vector<double> l0 = weights("lucky_w_list");
  ASSERT_EQ(w0.size(), 5u);
  std::string reward_row;
  double reward_value = 0;
  for (const auto& [key, r] : s.buff.data) {
    if (text_of(*r, "buff_type") == "reward" && text_of(*r, "up_func") == "set_attr" &&
        real_of((*r)["up_func_args"], "attrValue") != 0) {
      reward_row = key.as_text();
      reward_value = real_of((*r)["up_func_args"], "attrValue");
      break;
    }
  }
  ASSERT_FALSE(reward_row.empty());
  skill("b-c-100700");
  skill("b-c-100701");
  // The run start makes the tables again (the hero already holds its skills).
  s.enter_chapter(1);
  const std::vector<double> moved = {w0[0], w0[1] + w0[2] + w0[3] + w0[4], 0, 0, 0};
  EXPECT_EQ(weights("w_list"), moved);
  EXPECT_EQ(weights("lucky_w_list"), (std::vector<double>{l0[0], l0[1] + l0[2] + l0[3] + l0[4], 0, 0, 0}));
  EXPECT_NEAR(real_of((*s.buff.row(reward_row))["up_func_args"], "attrValue"), reward_value * 0.2, 1e-9);
  // A bounty buff made now shares the softened arguments.
  BuffPtr bounty = C_Buff::make_buff(reward_row);
  EXPECT_NEAR(real_of(bounty->up_func_args(), "attrValue"), reward_value * 0.2, 1e-9);
  // Made again at another start of the same run: still once.
  s.enter_chapter(1);
  EXPECT_EQ(weights("w_list"), moved);
  // The run's end forgets them.
  s.reset();
  EXPECT_EQ(weights("w_list"), w0);
  EXPECT_EQ(real_of((*s.buff.row(reward_row))["up_func_args"], "attrValue"), reward_value);
}

// b-c-100702: a bounty box gives an upgrade point per item it held and asks for the choice,
// also when empty.
TEST_F(HeroSkillRowsTest, Hero1007sBountyBoxesGiveUpgradePoints) {
  Watch w("b-c-100702");
  skill("b-c-100702");
  int asked = 0;
  services->event_bus().need_choose_attr.connect(room, [&] { ++asked; });
  const int points = services->data_service().upgrade_point;
  services->data_service().handle_box_count_opened(Constant::BOX_TYPE::REWARD, 3);
  EXPECT_EQ(services->data_service().upgrade_point, points + 3);
  services->data_service().handle_box_count_opened(Constant::BOX_TYPE::REWARD, 0);
  EXPECT_EQ(services->data_service().upgrade_point, points + 3);
  EXPECT_EQ(asked, 2);
}

// b-c-100800: the upgrade prices of a run; past the list the last one holds.
TEST_F(HeroSkillRowsTest, Hero1008sUpgradePrices) {
  Watch w("b-c-100800");
  const eng::EntityId id = hero->entity_id;
  EXPECT_EQ(shop_up::next_price(id), -1) << "no upgrades without the skill";
  shop_up::on_trader_shown(id);
  EXPECT_EQ(shop_up::left(id), 0);
  BuffPtr b = skill("b-c-100800");
  const struct {
    int nth;
    int price;
  } cases[] = {{1, 5}, {2, 15}, {20, 195}, {21, 195}, {25, 195}};
  for (const auto& c : cases) EXPECT_EQ(shop_up::price(b->param(), c.nth - 1), c.price) << c.nth;

  attr_of(id).attr.set(Attr::shop_item_up_count, 2);
  shop_up::on_trader_shown(id);
  EXPECT_EQ(shop_up::left(id), 2);
  EXPECT_EQ(shop_up::next_price(id), 5);
  add_row(
      "up-use",
      {{"buff_type", "shop_up_use"},
       {"fire_func", "add_round_data"},
       {"fire_func_args",
        {{"data_type", "money"}, {"const_prob_rate", 100}, {"base_attr", "lucky"}, {"const_rate", 0}, {"get_v", 7}}}});
  buffs_of(id).add_buff(buff_of_row("up-use", id, id));
  const double before = gold(id);
  passing_draws();
  EXPECT_TRUE(shop_up::use(id));
  EXPECT_EQ(shop_up::left(id), 1);
  EXPECT_EQ(shop_up::next_price(id), 15);
  EXPECT_EQ(gold(id), before + 7) << "its shop_up_use buffs fired";
  EXPECT_TRUE(shop_up::use(id));
  EXPECT_FALSE(shop_up::use(id)) << "none left";
  EXPECT_EQ(round_of(id).get_number("hero_skill_c"), 2);
}

// The treasures that strengthen a skill, worn by a hero that holds it: their count rows
// add units to the skill's next use, their edits change the skill's live record. Each case
// starts with a fresh hero and drives the skill as its own case above does.
TEST_F(HeroSkillRowsTest, TheTreasuresThatStrengthenASkillReachItsNextUse) {
  const auto mushrooms = [this] { return on<Mushroom>(gd().effectlayer.get()); };
  const auto lines = [this] { return on<ShadowLine>(gd().under_effect_layer.get()); };
  TestFighter* target = nullptr;
  // A crit after the volley's wait; the melee attacks an omnislash counts.
  const auto volley = [&] {
    ticks(hero->entity_id, 31);
    passing_draws();
    weapon_hit(hero, target, true);
    frame();
    return bullets();
  };
  const auto slash_at = [this](int attacks) {
    const eng::EntityId weapon = make_weapon();
    hero->weapons = {weapon};
    reg().get<C_Weapon>(weapon)->atk_counter = attacks;
    ticks(hero->entity_id);
    return on<Omnislash>(gd().effectlayer.get());
  };
  const struct {
    const char* treasure;
    const char* skill;
    std::function<void()> check;
  } cases[] = {
      {"b-t-500010", "b-c-100201", [&] { EXPECT_EQ(volley().size(), 2u); }},
      {"b-t-300043", "b-c-100201",
       [&] {
         const std::vector<PlayerProjectile*> shots = volley();
         ASSERT_EQ(shots.size(), 1u);
         EXPECT_NEAR(shots[0]->damage_const_rate, 1.15, 1e-12);
       }},
      {"b-t-500008", "b-c-100400",
       [&] {
         ticks(hero->entity_id, 31);
         EXPECT_EQ(mushrooms().size(), 2u);
       }},
      {"b-t-300038", "b-c-100400",
       [&] {
         ticks(hero->entity_id, 31);
         ASSERT_EQ(mushrooms().size(), 1u);
         EXPECT_EQ(mushrooms()[0]->buff_scale, 1.25);
       }},
      {"b-t-500006", "b-c-100500",
       [&] {
         const std::vector<Omnislash*> s = slash_at(10);
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0]->slash_count, 15);
       }},
      {"b-t-300040", "b-c-100500",
       [&] {
         EXPECT_TRUE(slash_at(7).empty());
         EXPECT_EQ(slash_at(8).size(), 1u) << "every 8 attacks";
       }},
      {"b-t-500007", "b-c-100600",
       [&] {
         ticks(hero->entity_id, 52 + 4 * 51);  // five lines made
         frame();
         EXPECT_EQ(lines().size(), 4u);
       }},
      {"b-t-300039", "b-c-100600",
       [&] {
         ticks(hero->entity_id, 52);
         ASSERT_EQ(lines().size(), 1u);
         EXPECT_NEAR(lines()[0]->hitbox()->desc.damage_const_rate, 0.30, 1e-12);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.treasure);
    Watch w(c.treasure);
    for (eng::Node2D* layer : {gd().effectlayer.get(), gd().under_effect_layer.get()}) {
      for (const auto& n : layer->children()) {
        if (auto* d = dynamic_cast<Destroyable*>(n.get())) d->_destroy();
        n->queue_free();
      }
    }
    reg().remove(hero->entity_id);
    hero->queue_free();
    frame();
    hero = make_hero(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::crit_rate, 100}, {Attr::ranged_damage, 10}}),
                     {0, 0});
    target = mob();
    skill(c.skill);
    ASSERT_TRUE(wear_item_naming(c.treasure, hero->entity_id)) << "worn as its treasure";
    c.check();
  }
}

}  // namespace
