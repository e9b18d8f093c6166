// The rule, economy and state handlers: each case puts a row in the table, applies it to
// the hero of a small world as the game does (held by the hero, cast by the hero), drives
// the event it waits for, and checks what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <regex>
#include <set>

#include "engine/core/log.h"

#include "game/core/event_bus.h"
#include "game/core/setting.h"
#include "game/run/round_data_util.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

class RuleHandlersTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    hero = make_hero(attrs({{Attr::max_hp, 100}, {Attr::hp, 100}, {Attr::room_size_rate, 1.0}}));
  }
  // The row held by the hero, as wearing its item does.
  BuffPtr wear(const std::string& key, const Json& over, int copies = 1) {
    add_row(key, over);
    for (int i = 0; i < copies; ++i) buffs_of(hero->entity_id).add_buff(buff_of_row(key, hero->entity_id, hero->entity_id));
    return buffs_of(hero->entity_id).find(key);
  }
  // The fire handler of a held record, with (arguments, record, attacker, victim).
  HandlerResult fire(const BuffPtr& b, eng::EntityId victim = 0, int values = 4) {
    return buff_handlers().call_role(b->fire_func, b->fire_handler, attr_of(hero->entity_id), b->fire_func_args(), *b,
                                     values, hero->entity_id, victim);
  }
  static double number(const HandlerResult& r) { return std::holds_alternative<double>(r) ? std::get<double>(r) : -1; }
  TestHero* hero = nullptr;
};

// Answers to the dispatcher that asked: a count per layer, a price factor, a hit bonus.
TEST_F(RuleHandlersTest, AnsweringHandlersScaleWithLayersAndDraws) {
  struct Case {
    const char* what;
    Json row;
    int layers;
    std::vector<double> draws;
    double answer;
  };
  const Json count = {{"fire_func", "add_count"}, {"fire_func_args", {{"const_count", 5}}}, {"prob", 100}};
  const Json price = {{"fire_func", "calc_cost_rate"}, {"fire_func_args", {{"const_rate", 0}}}, {"prob", 20}};
  const std::vector<Case> cases = {
      {"three layers of a sure count", count, 3, {50, 50, 50}, 15},
      {"a count whose draws fail", count, 2, {100, 100}, 0},
      {"a price draw below prob x layers", price, 2, {39.9}, 0},
      {"a price draw at prob x layers", price, 2, {40}, 1},
      {"one layer of price, draw above its prob", price, 1, {25}, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    BuffPtr b = wear("answer" + std::to_string(n++), c.row, c.layers);
    BattleUtil::script_draws(c.draws);
    EXPECT_EQ(number(fire(b)), c.answer) << c.what;
  }
  // No layers at all answers nothing to add.
  BuffPtr none = wear("count-none", count);
  none->layer_count = 0;
  EXPECT_EQ(number(fire(none)), 0.0);
}

TEST_F(RuleHandlersTest, AHitBonusOnlyForAVictimHoldingTheCheckedBuff) {
  add_row("mark");
  BuffPtr b = wear("bonus",
                   {{"fire_func", "damage_attr_check"},
                    {"fire_func_args", {{"check_buff", "mark"}, {"attr_name", "crit_rate"}, {"attr_v", 10}}}},
                   2);
  TestFighter* marked = make_monster();
  TestFighter* plain = make_monster();
  buffs_of(marked->entity_id).add_buff(buff_of_row("mark", marked->entity_id));
  const HandlerResult r = fire(b, marked->entity_id);
  ASSERT_TRUE(std::holds_alternative<AttrBonus>(r));
  EXPECT_EQ(std::get<AttrBonus>(r).attr_name, "crit_rate");
  EXPECT_EQ(std::get<AttrBonus>(r).attr_v, 20);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(fire(b, plain->entity_id)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(fire(b, 999999))) << "a victim that is gone";
}

// The last stand: never in the first stage, once per stage after, leaving 1 hit point.
TEST_F(RuleHandlersTest, TheLastStandSavesOncePerStageFromTheSecondStage) {
  add_row("stand-mark");
  wear("stand", {{"buff_type", "dead"},
                 {"fire_func", "one_room_target_buff"},
                 {"fire_func_args", {{"buffs", {"stand-mark"}}, {"const_prob_rate", 100}, {"base_attr", "lucky"},
                                     {"const_rate", 0}, {"extend_layer_count", 0}}}});
  TestFighter* mob = make_monster();
  C_RoleAttr& a = attr_of(hero->entity_id);
  struct Step {
    int passed_stage;
    bool saved;
  };
  for (const Step s : {Step{0, false}, Step{1, true}, Step{1, false}, Step{2, true}}) {
    round_of(hero->entity_id).set_type_v("passed_stage", s.passed_stage);
    a.attr.set(Attr::hp, 50);
    passing_draws();
    a.hp_lose(80, mob->entity_id, hero->entity_id);
    EXPECT_EQ(a.hp(), s.saved ? 1 : 0) << "stage " << s.passed_stage;
  }
  EXPECT_TRUE(buffs_of(hero->entity_id).has("stand-mark")) << "the cast of the row went to the hero";
}

TEST_F(RuleHandlersTest, StageGoldIsAShareOfWhatTheStageBroughtAndNeedsTwoValues) {
  BuffPtr b = wear("stage-gold", {{"fire_func", "stage_money_add"}, {"fire_func_args", {{"const_rate", {0.5, 0.5}}}}});
  C_RoundData& rd = round_of(hero->entity_id);
  rd.now_stage_add_money = 37;
  const double before = gold(hero->entity_id);
  fire(b, 0, 4);
  EXPECT_EQ(gold(hero->entity_id), before) << "the end-of-stage dispatch of held records passes four values";
  fire(b, 0, 2);
  EXPECT_EQ(gold(hero->entity_id), before + 18);
}

// Two blinding sources, and two applications of one: the overlay goes with the last.
TEST_F(RuleHandlersTest, BlindnessLastsWhileAnyApplicationOfAnySourceRemains) {
  struct Scene : eng::Node2D, EffectScene {};
  services->effect().setup(room->make_child<Scene>());
  const Json blind = {{"up_func", "set_blind_effect"}, {"down_func", "remove_blind_effect"}};
  wear("blind-a", blind, 2);
  wear("blind-b", blind);
  EXPECT_TRUE(services->effect().blind_state);
  EXPECT_EQ(round_of(hero->entity_id).get_number("blind_count"), 3);
  C_Buff& store = buffs_of(hero->entity_id);
  store.del_buff("blind-a");
  EXPECT_TRUE(services->effect().blind_state) << "one application of the first source left";
  store.del_buff("blind-a");
  EXPECT_TRUE(services->effect().blind_state) << "the second source still blinds";
  store.del_buff("blind-b");
  EXPECT_FALSE(services->effect().blind_state);
}

TEST_F(RuleHandlersTest, TheRoomSizeIsAnnouncedOnlyWhenItIsNotOne) {
  std::vector<double> heard;
  auto conn = services->event_bus().room_scale_changed.connect([&](double v) { heard.push_back(v); });
  BuffPtr b = wear("room", {{"buff_type", "start_stage"}, {"fire_func", "set_room_size"}});
  fire(b);
  attr_of(hero->entity_id).attr.set(Attr::room_size_rate, 0.8);
  fire(b);
  EXPECT_EQ(heard, std::vector<double>{0.8});
}

TEST_F(RuleHandlersTest, CeilingAndFloorLocks) {
  C_RoleAttr& a = attr_of(hero->entity_id);
  a.attr.set(Attr::crit_rate, 30);
  challenge().battle_status = true;
  wear("cap-in-battle", {{"up_func", "lock_max_attr"}, {"up_func_args", {{"attrName", "crit_rate"}}}});
  a.add_name_attr("crit_rate", 10);
  EXPECT_EQ(a.attr.get(Attr::crit_rate), 40) << "in battle the ceiling is not set";

  challenge().battle_status = false;
  wear("cap", {{"up_func", "lock_max_attr"}, {"up_func_args", {{"attrName", "crit_rate"}}}});
  EXPECT_EQ(a.add_name_attr("crit_rate", 15), 0) << "capped at the raw value when locked";
  EXPECT_EQ(a.attr.get(Attr::crit_rate), 40);
  TestFighter* mob = make_monster(attrs({{Attr::crit_rate, 35}}));
  attr_of(mob->entity_id).add_name_attr("crit_rate", 20);
  EXPECT_EQ(attr_of(mob->entity_id).attr.get(Attr::crit_rate), 40) << "the hero's ceiling binds every fighter";

  a.attr.set(Attr::dodge, 30);
  wear("floor", {{"up_func", "lock_min_attr"}, {"up_func_args", {{"attrName", "dodge"}, {"v", 50}}}});
  EXPECT_EQ(a.attr.get(Attr::dodge), 50) << "raised to the floor at once";
  EXPECT_EQ(a.add_name_attr("dodge", -20), 0);
  EXPECT_EQ(a.attr.get(Attr::dodge), 50);
}

// The hit-point switch between two grants: repeated firings never pile up.
TEST_F(RuleHandlersTest, TheHitPointChoiceSwitchesGrantsWithoutPilingUp) {
  BuffPtr b = wear("choose", {{"fire_func", "choose_one_attr"},
                              {"fire_func_args", {{"attrNameFull", "crit_rate"}, {"attrValueFull", 7},
                                                  {"attrNameNoFull", "dodge"}, {"attrValueNoFull", 5}, {"fire_type", 0}}}});
  C_RoleAttr& a = attr_of(hero->entity_id);
  struct Step {
    int fire_type;
    double dodge, crit;
  };
  for (const Step s : {Step{0, 5, 0}, Step{0, 5, 0}, Step{1, 0, 7}, Step{0, 5, 0}, Step{9, 0, 0}}) {
    Json args = b->fire_func_args();
    args["fire_type"] = s.fire_type;
    buff_handlers().call_role(b->fire_func, b->fire_handler, a, args, *b, 4, 0, 0);
    EXPECT_EQ(a.attr.get(Attr::dodge), s.dodge) << s.fire_type;
    EXPECT_EQ(a.attr.get(Attr::crit_rate), s.crit) << s.fire_type;
  }
}

TEST_F(RuleHandlersTest, RandomLevelUpAttributesAreAppliedAndShown) {
  std::vector<std::string> shown;
  auto conn = services->event_bus().took_buff.connect([&](const std::string& t, int) { shown.push_back(t); });
  attr_of(hero->entity_id).attr.set(Attr::lv_attr_pool_rarity, 3);
  BuffPtr b = wear("random", {{"fire_func", "add_random_attr"}}, 2);
  const size_t before = services->data_service().attr_records.size();
  fire(b);
  EXPECT_EQ(services->data_service().attr_records.size(), before + 2) << "one level-up attribute per layer";
  EXPECT_FALSE(shown.empty());
  for (const std::string& t : shown) EXPECT_EQ(t.rfind("夫人的内衣：", 0), 0u) << t;
}

// The bounty softening: each call multiplies every bounty grant again, a record made before
// the call reads the new value (records share their row's arguments), a new chapter's fresh
// tables get the run's calls once each again, and the run's end brings the rows back.
TEST_F(RuleHandlersTest, TheRewardReductionMultipliesAgainOnEachCall) {
  Setting& st = services->setting();
  auto value = [&] { return real_of((*st.buff.row("b-r-100112"))["up_func_args"], "attrValue"); };
  const double listed = value();
  ASSERT_EQ(listed, 20);
  BuffPtr held = buff_of_row("b-r-100112", hero->entity_id, hero->entity_id);
  BuffPtr soften = buff_of_row("b-c-100701", hero->entity_id, hero->entity_id);
  struct Step {
    const char* what;
    std::function<void()> act;
    double expected;
  };
  auto call = [&] {
    buff_handlers().call_role(soften->up_func, soften->up_handler, attr_of(hero->entity_id), soften->up_func_args(),
                              *soften, 4);
  };
  const std::vector<Step> steps = {
      {"one call", call, 4},
      {"a second call", call, 0.8},
      {"a new chapter replays the run's two calls on fresh rows", [&] { st.enter_chapter(2); }, 0.8},
      {"the run's end", [&] { st.reset(); }, 20},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_NEAR(value(), s.expected, 1e-9) << s.what;
  }
  EXPECT_NEAR(real_of(held->up_func_args(), "attrValue"), 0.8, 1e-9) << "the record made before the calls follows";
}

// The level-up rarity clearing of hero 1007: in every level pool row the weights of
// rarities 3 to 5 move onto rarity 2, in both weight lists, and the fresh tables of a new
// chapter get the move again.
TEST_F(RuleHandlersTest, TheRarityClearingMovesTheHighWeightsOntoRarityTwo) {
  Setting& st = services->setting();
  auto lists = [&](int level) {
    for (const auto& [key, r] : st.level_pool.data) {
      if (int_of(*r, "level") == level) return std::pair{reals_of(*r, "w_list"), reals_of(*r, "lucky_w_list")};
    }
    ADD_FAILURE() << "no level pool row of level " << level;
    return std::pair{std::vector<double>{}, std::vector<double>{}};
  };
  const auto [w3, l3] = lists(3);
  ASSERT_EQ(w3.size(), 5u);
  BuffPtr b = buff_of_row("b-c-100700", hero->entity_id, hero->entity_id);
  buffs_of(hero->entity_id).add_buff(b);
  for (int pass = 0; pass < 2; ++pass) {
    const auto [w, l] = lists(3);
    EXPECT_EQ(w, (std::vector<double>{w3[0], w3[1] + w3[2] + w3[3] + w3[4], 0, 0, 0})) << pass;
    EXPECT_EQ(l, (std::vector<double>{l3[0], l3[1] + l3[2] + l3[3] + l3[4], 0, 0, 0})) << pass;
    st.enter_chapter(2);
  }
}

// The game's own treasure rows on these handlers, worn as the treasure record wears them,
// driven by their event, and taken off again.
TEST_F(RuleHandlersTest, TreasureRowsOnTheRuleHandlers) {
  C_RoleAttr& a = attr_of(hero->entity_id);
  C_Buff& store = buffs_of(hero->entity_id);
  std::vector<double> rooms;
  auto conn = services->event_bus().room_scale_changed.connect([&](double v) { rooms.push_back(v); });
  TestFighter* poisoned = make_monster();
  buffs_of(poisoned->entity_id).add_buff(buff_of_row("b_poison", poisoned->entity_id, hero->entity_id));
  struct Case {
    const char* key;
    std::function<void(const BuffPtr&)> check;
  };
  const std::vector<Case> cases = {
      {"b-t-300001",  // a smaller room from the next stage on
       [&](const BuffPtr&) {
         EXPECT_NEAR(a.attr.get(Attr::room_size_rate), 0.9, 1e-9);
         fire_event(hero->entity_id, "start_stage", a);
         ASSERT_EQ(rooms.size(), 1u);
         EXPECT_NEAR(rooms[0], 0.9, 1e-9);
       }},
      {"b-t-300027",  // maximum hit points locked where they stand
       [&](const BuffPtr&) {
         a.add_name_attr("max_hp", 10);
         EXPECT_EQ(a.attr.get(Attr::max_hp), 100);
       }},
      {"b-t-300055",  // maximum hit points never below 50
       [&](const BuffPtr&) {
         a.add_name_attr("max_hp", -80);
         EXPECT_EQ(a.attr.get(Attr::max_hp), 50);
       }},
      {"b-t-200019",  // +10 damage rate on poisoned enemies
       [&](const BuffPtr& b) {
         const HandlerResult r = fire(b, poisoned->entity_id);
         ASSERT_TRUE(std::holds_alternative<AttrBonus>(r));
         EXPECT_EQ(std::get<AttrBonus>(r).attr_name, "damage_rate");
         EXPECT_EQ(std::get<AttrBonus>(r).attr_v, 10);
       }},
      {"b-t-300053",  // one purchase in five is free
       [&](const BuffPtr& b) {
         BattleUtil::script_draws({19.9, 20});
         EXPECT_EQ(number(fire(b)), 0);
         EXPECT_EQ(number(fire(b)), 1);
       }},
      {"b-t-400014",  // +20 dodge at full hit points, -20 below
       [&](const BuffPtr&) {
         EXPECT_EQ(a.attr.get(Attr::dodge), 20);
         a.hp_lose(10, 0, hero->entity_id);
         EXPECT_EQ(a.attr.get(Attr::dodge), -20);
         a.hp_lose(10, 0, hero->entity_id);
         EXPECT_EQ(a.attr.get(Attr::dodge), -20) << "a second loss does not pile up";
         a.hp_add(50, hero->entity_id);
         EXPECT_EQ(a.attr.get(Attr::dodge), 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    challenge().battle_status = false;
    a.attr.set(Attr::max_hp, 100);
    a.attr.set(Attr::hp, 100);
    a.attr.set(Attr::dodge, 0);
    a.attr.set(Attr::room_size_rate, 1.0);
    store.set_by_cfg({c.key}, hero->entity_id);
    BuffPtr b = store.find(c.key);
    ASSERT_TRUE(b);
    c.check(b);
    store.del_buff(c.key);
    EXPECT_FALSE(store.has(c.key));
    EXPECT_NEAR(a.attr.get(Attr::room_size_rate), 1.0, 1e-9) << "what the wear granted went with it";
    EXPECT_EQ(a.attr.get(Attr::dodge), 0);
  }
}

// Every row of the game's table put on the hero, fired as its dispatcher fires it, and
// taken off again as dropping its item does: each up, fire and down handler it names exists
// and takes the number of values it is called with.
//
// A row is taken off by the id it lives under, as the game does: the bounty variants share
// the live buff of their first row.
//
// Left out of the firing, with their reason:
// - rows aimed at the hitting projectile (target "p"): they run on the shot, not on the
//   hero (the projectile rows' test takes them);
// - b-90002 and b-90005, whose table pairs a trigger with a handler of another arity (a
//   standing tick passes two values to a four-value handler, a crit four to a two-value
//   one): they are expected to refuse, once each.
TEST_F(RuleHandlersTest, EveryRowOfTheTableGoesOnFiresAndComesOffWithoutARefusedHandler) {
  static const std::regex refused("buff handler '([a-z_]+)' (is not defined|takes)");
  static const std::set<std::string> refuse_by_arity = {"b-90002", "b-90005"};
  static const std::array<const char*, 4> granting = {"b-r-", "b-b-", "b-d-", "b-wh-"};
  // The rows that the "r" gates fire at their settlement, with two values.
  std::set<std::string> gate_once;
  for (const auto& [key, g] : services->setting().table("gate_info")->data) {
    if (text_of(*g, "buff_type") == "r") {
      for (const std::string& b : texts_of(*g, "buffs")) gate_once.insert(b);
    }
  }
  // The number of values each trigger's dispatcher passes: the buff tick passes four to
  // timed and kill rows and two to every counting kind; events pass four, and so does the
  // stage start that fires the bounty cuts.
  auto values_of = [&](const std::string& key, const Json& r) {
    static const std::set<std::string> four = {"time", "kill"};
    const std::string et = text_of(r, "effect_type");
    if (gate_once.count(key)) return 2;
    if (text_of(r, "buff_type") == "start_stage") return 4;
    if (et.empty() || et == "inner_cd") return 4;
    return four.count(et) ? 4 : 2;
  };
  std::vector<std::string> keys;
  for (const auto& [key, row] : buff_table().data) keys.push_back(key.as_text());
  ASSERT_GT(keys.size(), 100u);
  C_Buff& store = buffs_of(hero->entity_id);
  TestFighter* mob = make_monster(attrs({{Attr::max_hp, 1e6}, {Attr::hp, 1e6}}));
  int fired = 0;
  for (const std::string& key : keys) {
    const Json& r = *buff_table().row(key);
    buff_handlers().clear_reported();
    eng::log::Capture log;
    const std::string live = text_of(r, "buff_id");
    std::array<double, kel::kAttrCount> before{};
    for (std::size_t i = 0; i < kel::kAttrCount; ++i) before[i] = attr_of(hero->entity_id).attr.get(static_cast<Attr>(i));
    store.add_buff(buff_of_row(key, hero->entity_id, hero->entity_id));
    if (BuffPtr b = store.find(live); b && !b->fire_func.empty() && text_of(r, "target_type") != "p") {
      passing_draws();
      // The stage start fires the hero's own rows with no one on either side.
      const bool own = text_of(r, "buff_type") == "start_stage";
      buff_handlers().call_role(b->fire_func, b->fire_handler, attr_of(hero->entity_id), b->fire_func_args(), *b,
                                values_of(key, r), own ? eng::kNoEntity : hero->entity_id,
                                own ? eng::kNoEntity : mob->entity_id);
      ++fired;
    }
    for (int i = 0; i < 8 && store.has(live); ++i) store.del_buff(live);
    EXPECT_FALSE(store.has(live)) << key << " comes off";
    frame();  // what the handlers deferred joins the world and leaves it
    if (refuse_by_arity.count(key)) {
      EXPECT_TRUE(std::regex_search(log.text, refused)) << key << " refuses by arity";
    } else {
      EXPECT_FALSE(std::regex_search(log.text, refused)) << key << ":\n" << log.text;
    }
    attr_of(hero->entity_id).attr.set(Attr::hp, 100);
    attr_of(mob->entity_id).attr.set(Attr::hp, 1e6);
    // The characters' rows only grant while held: nothing of them stays once they are off.
    if (std::any_of(granting.begin(), granting.end(), [&](const char* p) { return key.rfind(p, 0) == 0; })) {
      for (std::size_t i = 0; i < kel::kAttrCount; ++i) {
        EXPECT_NEAR(attr_of(hero->entity_id).attr.get(static_cast<Attr>(i)), before[i], 1e-9)
            << key << " leaves " << kel::kAttrNames[i];
      }
    }
  }
  EXPECT_GT(fired, 140);
}

}  // namespace
