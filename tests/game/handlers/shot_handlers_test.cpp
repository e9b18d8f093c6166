// The cast, extra-bullet, run-counter and strike handlers where their rules bite: ring and
// fan angles, the crit cooldown, cast chances and layers, gold that must not trigger its
// own watcher, and strikes that go straight to the hit points.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/c_bullet.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

class ShotHandlersTest : public HandlerFixture {
 protected:
  // A row firing `fn` with these arguments, as a live buff owned by the hero.
  BuffPtr buff(const std::string& fn, const Json& args, int layers = 1, const Json& over = Json::object()) {
    Json cols = {{"fire_func", fn}, {"fire_func_args", args}};
    for (auto it = over.begin(); it != over.end(); ++it) cols[it.key()] = it.value();
    add_row("b-test-" + fn, cols);
    BuffPtr b = buff_of_row("b-test-" + fn, hero->entity_id, hero->entity_id);
    b->layer_count = layers;
    return b;
  }
  HandlerResult fire(const BuffPtr& b, int values = 2, eng::EntityId attacker = 0, eng::EntityId victim = 0) {
    return buff_handlers().call_role(b->fire_func, attr_of(hero->entity_id), b->fire_func_args(), *b, values, attacker,
                                     victim);
  }
  // The headings of the live bullets in degrees from the aim, in spawn order, in [0, 360).
  std::vector<int> headings(eng::Vec2 aim) {
    std::vector<int> out;
    for (PlayerProjectile* p : bullets()) {
      double d = eng::rad_to_deg(p->direction.angle() - aim.angle());
      while (d < 0) d += 360;
      while (d >= 360 - 1e-6) d -= 360;
      out.push_back(static_cast<int>(std::lround(d)));
    }
    return out;
  }
  void SetUp() override {
    HandlerFixture::SetUp();
    hero = make_hero(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}}), {0, 0});
    target = make_monster(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}}), "normal", {400, -60});
    hero->targets = {target};
  }
  TestHero* hero = nullptr;
  TestFighter* target = nullptr;
};

Json shot_args(int count) {
  return {{"damage_const_rate", 0.3},
          {"damage_type", "max_hp"},
          {"distance", 1000},
          {"pierce_count", 2},
          {"bullet_count", count}};
}

// The ring: bullet i turned by (i + 1) x 360 / n whole degrees, the last straight at the
// target; layers multiply the bullets.
TEST_F(ShotHandlersTest, TheRingSpreadsItsBulletsByWholeDegrees) {
  struct Case {
    int count, layers;
    std::vector<int> degrees;
  } cases[] = {
      {8, 1, {45, 90, 135, 180, 225, 270, 315, 0}},
      {1, 1, {0}},
      {7, 1, {51, 102, 154, 205, 257, 308, 0}},
      {8, 2, {22, 45, 67, 90, 112, 135, 157, 180, 202, 225, 247, 270, 292, 315, 337, 0}},
  };
  const eng::Vec2 aim{1, 0};  // the target stands level with the spawn point
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.layers);
    for (PlayerProjectile* p : bullets()) p->_destroy();
    frame();
    fire(buff("extra_bullet", shot_args(c.count), c.layers));
    EXPECT_EQ(headings(aim), c.degrees) << "added at once";
  }
  ASSERT_FALSE(bullets().empty());
  PlayerProjectile* b = bullets().front();
  EXPECT_EQ(b->global_position(), (eng::Vec2{0, -60})) << "from the owner's spawn offset";
  EXPECT_EQ(b->bullet()->cfg_pierce_count, 2);
  EXPECT_EQ(b->hitbox()->desc.damage_const_rate, 0.3);
  EXPECT_EQ(b->hitbox()->desc.damage_event_type, DamageEventType::EXTEND_DAMAGE);
  EXPECT_EQ(hero->fire_shows, 4);
  hero->targets.clear();
  fire(buff("extra_bullet", shot_args(8)));
  EXPECT_EQ(hero->fire_shows, 4) << "no target, no shot";
}

// The fan: 0, +30, -30, +60, -60 degrees, joining the layer at the end of the frame, with
// the skill's extra damage rate and the row's bounces.
TEST_F(ShotHandlersTest, TheFanOpensThirtyDegreesAtATimeAtTheEndOfTheFrame) {
  Json args = shot_args(5);
  args["bounce_count"] = 4;
  BuffPtr b = buff("banana_gun", args);
  b->dam_rate = 0.5;
  fire(b);
  EXPECT_TRUE(bullets().empty());
  frame();
  EXPECT_EQ(headings({1, 0}), (std::vector<int>{0, 30, 330, 60, 300}));
  EXPECT_EQ(bullets().front()->hitbox()->desc.damage_const_rate, 0.8);
  EXPECT_EQ(bullets().front()->bullet()->bounce_count, 4);
}

// The crit shots wait for their cooldown and their chance; a failed chance keeps the clock,
// a shot restarts it. The skill's count buffs add bullets.
TEST_F(ShotHandlersTest, CritShotsWaitForTheirCooldownAndChance) {
  BuffPtr b = buff("inner_cd_extra_bullet", shot_args(1), 1, {{"cd", 3.0}, {"prob", 50}, {"effect_type", "inner_cd"}});
  struct Step {
    double sum, draw;
    size_t shots;
    double sum_after;
  } steps[] = {{2.9, 0, 0, 2.9}, {3.0, 50, 0, 3.0}, {3.0, 49.9, 1, 0}};
  for (const Step& s : steps) {
    b->sum = s.sum;
    BattleUtil::script_draws({s.draw});
    fire(b, 4, hero->entity_id, target->entity_id);
    EXPECT_EQ(bullets().size(), s.shots) << "sum " << s.sum << ", draw " << s.draw;
    EXPECT_EQ(b->sum, s.sum_after);
  }
  record_handler("count_two", HandlerArity::two_to_four, HandlerResult{2.0});
  add_row("b-test-count", {{"buff_type", "banana_gun_skill_count"}, {"fire_func", "count_two"}});
  buffs_of(hero->entity_id).set_by_cfg({"b-test-count"}, hero->entity_id);
  BuffPtr skill = buff("banana_gun_skill", shot_args(1), 1, {{"cd", 3.0}, {"effect_type", "inner_cd"}});
  skill->sum = 3.0;
  fire(skill, 4, hero->entity_id, target->entity_id);
  frame();
  EXPECT_EQ(bullets().size(), 4u) << "one plus two from the count buff";
  EXPECT_EQ(skill->fire_func_args()["bullet_count"], 3) << "written into the shared arguments";
}

// The cast chance is raised by luck and multiplied by the layers; the cast takes the
// casting buff's layers when it asks, within the cast buff's own cap.
TEST_F(ShotHandlersTest, CastsRollAgainstLuckTimesLayersAndCarryTheirLayers) {
  attr_of(hero->entity_id).attr.set(Attr::lucky, 50);
  add_row("b-test-cast", {{"max_layer", 2}});
  struct Case {
    double draw;
    int extend;
    int layers_cast;  // -1: nothing cast
  } cases[] = {{89.9, 0, 1}, {90, 0, -1}, {0, 1, 2}};
  for (const Case& c : cases) {
    TestFighter* mob = make_monster();
    BuffPtr b = buff("target_buff",
                     {{"buffs", {"b-test-cast"}},
                      {"const_prob_rate", 20},
                      {"base_attr", "lucky"},
                      {"const_rate", 0.2},
                      {"extend_layer_count", c.extend}},
                     3);
    BattleUtil::script_draws({c.draw});
    fire(b, 4, hero->entity_id, mob->entity_id);
    BuffPtr cast = buffs_of(mob->entity_id).find("b-test-cast");
    EXPECT_EQ(cast ? cast->layer_count : -1, c.layers_cast) << "draw " << c.draw;
    if (cast) {
      EXPECT_EQ(cast->attacker, hero->entity_id);
    }
  }
  // Without a victim the owner casts on itself; a caster that is gone leaves no caster.
  BuffPtr self_cast = buff("target_buff", {{"buffs", {"b-test-cast"}}, {"const_prob_rate", 100}});
  BattleUtil::script_draws({0});
  fire(self_cast, 4, 999999, 0);
  ASSERT_TRUE(buffs_of(hero->entity_id).has("b-test-cast"));
  EXPECT_EQ(buffs_of(hero->entity_id).find("b-test-cast")->attacker, eng::kNoEntity);
  const int before = reg().size();
  BattleUtil::script_draws({0});
  fire(self_cast, 4, hero->entity_id, 999999);
  EXPECT_EQ(reg().size(), before) << "a victim that is gone gets nothing";
}

// Gold by chance, once per layer; the gold it hands out moves the counter it watches, so it
// does not fire again on its own gold. Experience is the amount times an attribute.
TEST_F(ShotHandlersTest, HandedOutGoldDoesNotTriggerItsOwnWatcher) {
  buffs_of(hero->entity_id).set_by_cfg({"b-t-300017"}, hero->entity_id);  // on gold, every 1: 20 % + luck x 0.2
  BuffPtr b = buffs_of(hero->entity_id).find("b-t-300017");
  buffs_of(hero->entity_id).add_buff(buff_of_row("b-t-300017", hero->entity_id, hero->entity_id));
  ASSERT_EQ(b->layer_count, 2);
  ticks(hero->entity_id);
  round_of(hero->entity_id).add_money(1);
  BattleUtil::script_draws({19.9, 20});  // the first layer's draw passes, the second's fails
  ticks(hero->entity_id);
  EXPECT_EQ(gold(hero->entity_id), 2) << "the 1 gained and 1 handed out";
  EXPECT_EQ(b->sum, 2) << "the handed-out gold is counted as seen";
  BattleUtil::script_draws({0, 0});
  ticks(hero->entity_id, 5);
  EXPECT_EQ(gold(hero->entity_id), 2) << "silent on its own gold";

  attr_of(hero->entity_id).attr.set(Attr::money_add, 7);
  BuffPtr exp = buff("add_round_data",
                     {{"data_type", "exp"}, {"const_prob_rate", 100}, {"get_v", 1}, {"v_base_attr", "money_add"}});
  BattleUtil::script_draws({0});
  fire(exp);
  EXPECT_EQ(round_of(hero->entity_id).get_number("exp"), 7);
  BattleUtil::script_draws({0});
  fire(exp, 4, 0, 999999);
  EXPECT_EQ(round_of(hero->entity_id).get_number("exp"), 7) << "a victim that is gone: nothing";
}

// Strikes go straight to the hit points (no shield, no kill credit, no rounding), cut by
// armour, once per layer and at most once per monster; a monster without an entity is
// passed over.
TEST_F(ShotHandlersTest, StrikesLowerHitPointsDirectlyOncePerMonster) {
  attr_of(hero->entity_id).attr.set(Attr::damage_rate, 50);
  target->remove_from_group("ENEMY");
  TestFighter* a = make_monster(attrs({{Attr::hp, 100}, {Attr::sheild, 50}, {Attr::def, 15}}));
  TestFighter* b = make_monster(attrs({{Attr::hp, 5}}));
  Json args = {
      {"prob", 25}, {"const_rate", 0}, {"base_attr", "lucky"}, {"damage_const_rate", 0.1}, {"damage_type", "max_hp"}};
  BattleUtil::script_draws({25});
  fire(buff("random_damage", args, 3));
  EXPECT_TRUE(a->taken.empty()) << "a chance of 25 fails on a draw of 25";
  BattleUtil::script_draws({24.9});
  fire(buff("random_damage", args, 3));
  ASSERT_EQ(a->taken.size(), 1u) << "three layers, two monsters: each once";
  ASSERT_EQ(b->taken.size(), 1u);
  // 0.1 x 100 x 1.5 = 15: 7.5 through def 15, on the hit points under a full shield.
  EXPECT_EQ(attr_of(a->entity_id).hp(), 92.5);
  EXPECT_EQ(attr_of(a->entity_id).sheild(), 50);
  EXPECT_TRUE(a->taken[0].is_hit);
  EXPECT_FALSE(a->taken[0].is_crit);
  EXPECT_EQ(a->taken[0].damage_value(), 7);
  EXPECT_EQ(a->taken[0].damage_type, "max_hp");
  EXPECT_TRUE(b->is_destroyed) << "it dies through its own damage handling";
  EXPECT_EQ(round_of(hero->entity_id).get_number("kill_normal"), 0) << "no kill credit";

  // Only monsters whose entity is gone: nothing is struck.
  a->remove_from_group("ENEMY");
  TestFighter* gone = make_monster(attrs({{Attr::hp, 100}}));
  reg().remove(gone->entity_id);
  BattleUtil::script_draws({0});
  fire(buff("random_damage", args, 2));
  EXPECT_TRUE(gone->taken.empty());
}

}  // namespace
