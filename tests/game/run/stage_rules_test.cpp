// The run between stages: the stage pass (the 20th ends the run), the settlement pipeline in
// its order, the stage entry, kill drops (chances with luck, boxes without repeats), and
// gates (draws without repeats, a uniform discount, entering and leaving, the gate box and
// the characters a gate forces).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/rng.h"
#include "game/combat/combat_fixture.h"
#include "game/core/music_res.h"
#include "game/player/player_items.h"
#include "game/run/begger_util.h"
#include "game/run/drop_util.h"
#include "game/run/gate_util.h"
#include "game/run/round_data_util.h"
#include "game/services/data_service.h"

using namespace combat_test;

namespace {

// What a stage pass reports to the career save and the analytics.
struct Record : RunRecordPort {
  void game_over_save_data(eng::EntityId) override { ++career_saves; }
  void send_update(int stage) override { pings.push_back(stage); }
  int career_saves = 0;
  std::vector<int> pings;
};

// Treasure counts for the exclusions.
struct Worn : PlayerItemsPort {
  std::vector<std::pair<std::string, int>> treasure_counts(eng::EntityId) const override { return counts; }
  std::vector<std::pair<std::string, int>> counts;
};

class StageRulesTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    challenge().set_run_record(&record);
    set_player_items_port(&worn);
    hero = make_player(attrs({{Attr::max_hp, 50}}))->entity_id;
    services->data_service().p_entity_id = hero;
    round().set_type_v("difficulty", 1);
    round().set_type_v("chapter", 1);
  }
  void TearDown() override {
    // Both ports are set back to null before the fixture and its members go; otherwise the next
    // code to use them would follow a pointer to a destroyed object.
    challenge().set_run_record(nullptr);
    set_player_items_port(nullptr);
    CombatFixture::TearDown();
  }
  C_RoundData& round() { return round_of(hero); }
  C_RoleAttr& attr() { return attr_of(hero); }
  // A drop pool of its own for the box rules.
  void pool(const std::string& drop_id, int rarity, std::vector<WeightedPair> pairs) {
    // operator[] creates a drop id or rarity that is not there yet; one that exists has its pairs
    // replaced, not extended.
    services->setting().drop_pool[drop_id][rarity] = std::move(pairs);
  }

  Record record;
  Worn worn;
  eng::EntityId hero = eng::kNoEntity;
};

// --- the stage pass

TEST_F(StageRulesTest, OnlyTheTwentiethPassEndsTheRunAndSavesTheCareer) {
  // The rows 18 and 19 sit on both sides of the limit: 18 becomes 19 and the run goes on, 19
  // becomes 20 and it ends.
  const struct {
    int before;
    bool over;
  } cases[] = {{0, false}, {18, false}, {19, true}};
  for (const auto& c : cases) {
    round().set_type_v("passed_stage", c.before);
    // The rows share one hero and one round, so the flags and the record are set afresh each time.
    // Battle status goes to true so that the last check shows the pass itself clearing it.
    challenge().is_game_over = false;
    record = {};
    challenge().set_battle_status(true);
    RoundDataUtil::stage_pass(hero);
    EXPECT_EQ(RoundDataUtil::get_stage_id(hero), c.before + 1);
    EXPECT_EQ(challenge().is_game_over, c.over) << c.before;
    EXPECT_EQ(record.career_saves, c.over ? 1 : 0) << c.before;
    EXPECT_EQ(record.pings, std::vector<int>{c.before + 1}) << "the ping carries the new stage count";
    EXPECT_FALSE(challenge().battle_status);
  }
}

TEST_F(StageRulesTest, APassRefillsTheHeroGrantsTheFreeRefreshesAndForgetsTheDemonsOffers) {
  attr().attr.set(Attr::hp, 10);
  attr().attr.set(Attr::shop_refresh_count, 2);
  services->data_service().demon_item_list() = Json::array({"w-100011", nullptr});
  RoundDataUtil::stage_pass(hero);
  EXPECT_EQ(attr().hp(), 50);
  EXPECT_EQ(round().get_number("refresh_free_count"), 2);
  EXPECT_TRUE(services->data_service().demon_item_list().empty());
  // A hero already full only counts the healing.
  const double over = round().get_number("hp_over_add");
  RoundDataUtil::reset_hp(hero);
  EXPECT_EQ(attr().hp(), 50);
  EXPECT_EQ(round().get_number("hp_over_add"), over + 50);
}

// --- the pipeline

TEST_F(StageRulesTest, ASettlementPaysTheGoldGateOnTheStagesGainThenTheIncomeAndRollsTheNextGates) {
  record_handler("stage_money_add");
  record_handler("test_end_stage");
  add_row("t-end", {{"buff_type", "end_stage"}, {"fire_func", "test_end_stage"}});
  buffs_of(hero).set_by_cfg({"t-end"}, hero);
  round().set_type_v("passed_stage", 3);
  round().set_type_v("money", 100);
  // Marks 100 as the money at entry. It has to stand between setting the money and earning the 31,
  // since the stage's gain is the difference: 131 - 100 = 31.
  RoundDataUtil::set_enter_stage_money(hero);
  GateUtil::enter_gate_id(hero, 1001);  // the gold gate, kind "r"
  round().add_money(31);
  attr().attr.set(Attr::money_add, 7.9);
  round().set_type_v("kill_normal", 40);
  round().set_type_v("kill_elite", 2);

  const StageEndResult r = RoundDataUtil::pass_stage_end(hero);
  EXPECT_EQ(round().now_stage_add_money, 31) << "the stage's gain, before the income";
  // The gate's handler runs first, while the gain is still the stage's own; with the income of 7
  // paid before it, the gain would read 38.
  ASSERT_EQ(call_names(), (std::vector<std::string>{"stage_money_add", "test_end_stage"}));
  EXPECT_EQ(calls[0].values, 2) << "a gate firing has no ids";
  EXPECT_EQ(calls[1].values, 4);
  EXPECT_EQ(r.gate_end_buffs, std::vector<std::string>{"b-g-10010"});
  EXPECT_EQ(round().money(), 131 + 7) << "money_add 7.9 pays 7";
  // The settlement copies the kill totals, so the next one counts just the kills made after it.
  EXPECT_EQ(round().get_number("last_kill_normal"), 40);
  EXPECT_EQ(round().get_number("last_kill_elite"), 2);
  EXPECT_LE(r.elitebox.size(), 2u) << "two elite kills";
  EXPECT_EQ(r.gate_list.size(), 3u);
  EXPECT_EQ(round().get_type_v("next_gate_list"), Json(r.gate_list));
  EXPECT_EQ(round().refresh_price, 4) << "the refresh base: the stage id + 1";
  EXPECT_EQ(round().get_number("gate_id"), 1001) << "the gate stays current until the next";
  EXPECT_FALSE(r.gatebox) << "the gold gate has no box";
  EXPECT_TRUE(r.is_shop);
}

TEST_F(StageRulesTest, NegativeIncomeTakesGoldAndNeverBelowZero) {
  round().set_type_v("money", 2);
  attr().attr.set(Attr::money_add, -3);
  RoundDataUtil::end_add_money(hero);
  EXPECT_EQ(round().money(), 0);
}

TEST_F(StageRulesTest, TheStageEntryFiresTheStartStageBuffsAndMarksTheMoney) {
  record_handler("test_start");
  add_row("t-start", {{"buff_type", "start_stage"}, {"fire_func", "test_start"}});
  // Same trigger and handler, but with target_type t; a second call in the list would mean that
  // this buff had fired for the hero too.
  add_row("t-start-t", {{"buff_type", "start_stage"}, {"fire_func", "test_start"}, {"target_type", "t"}});
  buffs_of(hero).set_by_cfg({"t-start", "t-start-t"}, hero);
  challenge().set_battle_status(false);
  round().set_type_v("money", 55);
  RoundDataUtil::next_stage_enter(hero);
  EXPECT_TRUE(challenge().battle_status);
  ASSERT_EQ(calls.size(), 1u) << "only the hero's own start-stage buffs";
  EXPECT_EQ(calls[0].values, 4);
  EXPECT_EQ(round().enter_stage_money, 55);
}

TEST_F(StageRulesTest, AGateForcesItsCharacterOnlyWhereTheCharacterIsOpen) {
  // Stage 1, difficulty 1: the gambler's table opens it; the demon's never does.
  round().set_type_v("passed_stage", 1);
  // The rewards of -1000 and 1000 push the chance past either end, so no row hangs on a lucky
  // draw. Gate 1009 brings the gambler even at -1000, gate 1001 leaves it to the reward, and 0
  // stands for no gate.
  const struct {
    int64_t gate;
    double npc_reward;
    bool gamble;
  } cases[] = {{1009, -1000, true}, {1001, -1000, false}, {1001, 1000, true}, {0, -1000, false}};
  for (const auto& c : cases) {
    round().set_type_v("gate_id", c.gate);
    attr().attr.set(Attr::npc_reward, c.npc_reward);
    EXPECT_EQ(RoundDataUtil::is_gamble(hero), c.gamble) << c.gate << " " << c.npc_reward;
  }
  // A gate and a reward of 1000 push together here and the demon still stays away: whether the
  // character is open counts before whether it is forced.
  round().set_type_v("gate_id", 1011);
  attr().attr.set(Attr::npc_demon, 1000);
  EXPECT_FALSE(RoundDataUtil::is_demon(hero)) << "closed at this stage and difficulty, forced or not";
}

// --- kill drops

TEST_F(StageRulesTest, AKillDropsWhenItsWholeDrawFrom0To10000IsBelowTheChance) {
  // A chance of 10 is met by the draws 0 to 9, ten in all. Luck of 0.5 and of 1 both give 11,
  // because a chance above 10 and up to 11 lets the draw 10 in too. Negative luck leaves the 10 as
  // it is. At 10000 just the draw 10000 misses, and for an elite luck of 80 does not change that.
  const struct {
    double rate, lucky;
    bool elite;
    int dropping;  // of the 10001 possible draws
  } cases[] = {
      {10, 0, false, 10},       {10, 1, false, 11},          {10, 100, false, 40},
      {10, -5, false, 10},      {10000, 0, true, 10000},     {10000, 80, true, 10000},
      {10, 0.5, false, 11},     {0, 0, false, 0},
  };
  for (const auto& c : cases) {
    const Json row = {{"drop_rate", c.rate}};
    const double chance = DropUtil::kill_chance(row, c.lucky, c.elite);
    int n = 0;
    // Goes through every possible draw, both ends included, instead of sampling, so the counts are
    // exact and need no tolerance.
    for (int r = 0; r <= DropUtil::MAX_RATE_CONST; ++r) n += DropUtil::drops(r, chance) ? 1 : 0;
    EXPECT_EQ(n, c.dropping) << "rate " << c.rate << " lucky " << c.lucky << (c.elite ? " elite" : "");
  }
}

TEST_F(StageRulesTest, EliteKillsSinceTheLastSettlementFillOneBoxOfDistinctItems) {
  round().set_type_v("passed_stage", 3);
  round().set_type_v("kill_elite", 15);
  // 15 - 3 = 12 rolls. The lower bound of 11 leaves room for one roll that misses.
  round().set_type_v("last_kill_elite", 3);
  const std::vector<std::string> box = DropUtil::stage_end_elite_box(hero);
  EXPECT_GE(box.size(), 11u);
  EXPECT_LE(box.size(), 12u) << "12 kills since the last settlement";
  EXPECT_EQ(std::set<std::string>(box.begin(), box.end()).size(), box.size()) << "never an item twice in one box";
  // Brings the last_kill counters level with the totals: 15 - 15 leaves no rolls, so the boxes
  // come back empty.
  RoundDataUtil::set_kill_data(hero);
  EXPECT_TRUE(DropUtil::stage_end_elite_box(hero).empty()) << "no kill since: no box";
  EXPECT_TRUE(DropUtil::stage_end_normal_box(hero).empty());
}

TEST_F(StageRulesTest, ABoxNeverTakesAnItemTwiceNorATreasureWornToItsLimit) {
  pool("d-test", 1, {{"a", 1000000}, {"t-100018", 1000000}, {"b", 1}, {"c", 1}});
  worn.counts = {{"t-100018", 4}};  // its row allows four
  // One pool and one rarity: w_list chooses among the drop ids, and each inner list holds a pool's
  // weights by rarity, from 1 up. With a luck weight of 0, luck changes nothing here.
  const Json row = {{"w_list", {1}}, {"drop_id_list", {"d-test"}}, {"drop_w_list", {{1}}}, {"lucky_w_list", {{0}}}};
  // The worn treasure weighs as much as "a", so if it were still a candidate it would open about
  // half of the boxes, and twenty rounds would show it.
  for (int n = 0; n < 20; ++n) {
    const std::vector<std::string> box = DropUtil::drop_list(hero, 1, row, 5);
    EXPECT_EQ(std::set<std::string>(box.begin(), box.end()), (std::set<std::string>{"a", "b", "c"}))
        << "three candidates for five drops";
    EXPECT_EQ(box.front(), "a") << "the heaviest first, then never again";
  }
}

TEST_F(StageRulesTest, GateLuckRaisesTheRaritiesOfTheBoxButNotTheChance) {
  pool("d-r", 1, {{"common", 100}});
  pool("d-r", 3, {{"rare", 100}});
  // Luck is multiplied by the luck weight and added to the base weight. Rarity 1 stays at 1000 and
  // rarity 3 rises to 60 x 1000 = 60000, so "rare" should come in 60000 of 61000 draws, about 393
  // of the 400.
  const Json row = {{"w_list", {1}},
                    {"drop_id_list", {"d-r"}},
                    {"drop_w_list", {{1000, 0, 0}}},
                    {"lucky_w_list", {{0, 0, 1000}}},
                    {"drop_rate", 10}};
  round().set_type_v("gate_id", 1008);  // gate_lucky 60
  attr().attr.set(Attr::lucky, -20);   // counts as 0; the gate's luck comes after the clamp
  int rare = 0;
  for (int n = 0; n < 400; ++n) rare += DropUtil::drop_list(hero, 1, row, 1) == std::vector<std::string>{"rare"};
  EXPECT_GT(rare, 380) << "60 x 1000 against 1000";
  // The chance is worked out from the luck passed in, -20 here, so the gate's 60 has no way into
  // it and the rate stays 10.
  EXPECT_EQ(DropUtil::kill_chance(row, attr().get_attr(Attr::lucky), false), 10);
}

TEST_F(StageRulesTest, AStagePastTheTablesLastRowReadsTheLastRow) {
  EXPECT_EQ(DropUtil::get_cfg_id(4, services->setting().normal_drop), RowKey(int64_t{4}));
  EXPECT_EQ(DropUtil::get_cfg_id(25, services->setting().normal_drop), RowKey(int64_t{20}));
  EXPECT_EQ(DropUtil::get_cfg_id(25, services->setting().elite_drop), RowKey(int64_t{20}));
}

// --- gates

TEST_F(StageRulesTest, GateDrawsNeverRepeatAndTakeEachDrawnWeightOutWithItsGate) {
  // In the last row gate 5 holds the whole weight and comes first; with nothing but zeros left,
  // the first remaining gate is taken each time, 1 and then 2.
  const struct {
    std::vector<int64_t> gates;
    std::vector<double> w;
    size_t count;
    std::vector<int64_t> fixed;  // ids the draw must give at these positions (0: any)
  } cases[] = {
      // The third draw has only weights 0 left and takes the first gate left.
      {{1, 2, 3, 4}, {50, 50, 0, 0}, 3, {0, 0, 3}},
      {{7, 8, 9}, {1, 1, 1}, 3, {0, 0, 0}},
      {{5, 6}, {1, 1}, 2, {0, 0}},  // a pool of two gives two
      {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 9}, 3, {5, 1, 2}},
  };
  for (const auto& c : cases) {
    const Json row = {{"gate_id_list", c.gates}, {"w_list", c.w}, {"lucky_w_list", std::vector<double>(c.w.size(), 0)}};
    std::set<int64_t> firsts;
    for (int n = 0; n < 200; ++n) {
      // Gate and weight must leave the lists together. Were just the gate taken out, drawing 1
      // first would leave 2, 3, 4 against 50, 50, 0, 0, and gate 3 could come second on a weight
      // that is not its own.
      const std::vector<int64_t> got = GateUtil::rand_gate_list(hero, 1, row, 3);
      ASSERT_EQ(got.size(), c.count);
      EXPECT_EQ(std::set<int64_t>(got.begin(), got.end()).size(), got.size()) << "no gate twice";
      for (size_t i = 0; i < c.fixed.size(); ++i) {
        if (c.fixed[i] != 0) EXPECT_EQ(got[i], c.fixed[i]) << i;
      }
      firsts.insert(got[0]);
    }
    if (c.w[0] == 50) EXPECT_EQ(firsts, (std::set<int64_t>{1, 2}));
  }
}

TEST_F(StageRulesTest, AfterTheFirstDrawTheRemainingGatesKeepTheirOwnWeights) {
  // [10, 20, 10] over a, b, c: when c comes first, b follows twice as often as a.
  const Json row = {{"gate_id_list", {1, 2, 3}}, {"w_list", {10, 20, 10}}, {"lucky_w_list", {0, 0, 0}}};
  // Counts the second gate for the draws that gave gate 3 first, which is about 10 in 40, or 1500
  // of the 6000.
  std::map<int64_t, int> second_after_c;
  for (int n = 0; n < 6000; ++n) {
    const std::vector<int64_t> got = GateUtil::rand_gate_list(hero, 1, row, 3);
    if (got[0] == 3) ++second_after_c[got[1]];
  }
  // Weights 10 and 20 remain, so gate 2 should take 20 / 30 of these. The tolerance of 0.05 is
  // about four standard deviations at 1500 samples.
  const double b_share = second_after_c[2] / double(second_after_c[1] + second_after_c[2]);
  EXPECT_NEAR(b_share, 2.0 / 3.0, 0.05);
}

TEST_F(StageRulesTest, AGateDrawsItsShopDiscountUniformlyFromItsList) {
  const struct {
    int64_t gate;
    std::set<double> values;
  } cases[] = {{1002, {70, 80, 90}}, {1001, {100}}};
  for (const auto& c : cases) {
    std::map<double, int> seen;
    for (int n = 0; n < 3000; ++n) {
      GateUtil::enter_gate_id(hero, c.gate);
      ++seen[RoundDataUtil::get_shop_discount(hero)];
    }
    std::set<double> keys;
    for (const auto& [v, k] : seen) {
      keys.insert(v);
      // With three values each should come in about 1000 of the 3000 entries; with one, the share
      // is exactly 1.
      EXPECT_NEAR(k / 3000.0, 1.0 / c.values.size(), 0.04) << c.gate << " " << v;
    }
    EXPECT_EQ(keys, c.values);
  }
  EXPECT_GT(services->music_res().waiting_count("door"), 0) << "the door sounds";
}

TEST_F(StageRulesTest, AnFGateBuffLastsFromEnteringUntilLeavingAndATGateArmsTheMonsters) {
  GateUtil::enter_gate_id(hero, 1005);  // the experience gate
  EXPECT_EQ(attr().attr.get(Attr::exp_rate), 100);
  GateUtil::leave_gate(hero);
  EXPECT_EQ(attr().attr.get(Attr::exp_rate), 0);
  EXPECT_FALSE(buffs_of(hero).has("b-g-10050"));
  GateUtil::leave_gate(hero);  // already gone: skipped
  // A second removal would take the 100 off again and leave the rate at -100.
  EXPECT_EQ(attr().attr.get(Attr::exp_rate), 0);

  EXPECT_TRUE(GateUtil::get_monster_buffs(hero).empty());
  GateUtil::enter_gate_id(hero, 1004);
  EXPECT_EQ(GateUtil::get_monster_buffs(hero), (std::vector<std::string>{"b-g-10040", "b-g-10041", "b-g-10042"}));
  EXPECT_TRUE(buffs_of(hero).empty()) << "a t gate puts nothing on the hero";
  EXPECT_EQ(GateUtil::get_gate_lucky(hero), 40);
}

TEST_F(StageRulesTest, BeforeTheFirstGateNoGateRuleGivesAnything) {
  // Nothing has set a gate id in this round, so the getters have to do without a gate row. The
  // discount falls back to 100, the same as gate 1001 gives.
  EXPECT_FALSE(GateUtil::current_gate(hero));
  EXPECT_FALSE(GateUtil::gate_stage_end_box(hero));
  EXPECT_EQ(GateUtil::get_gate_npc(hero), "");
  EXPECT_EQ(GateUtil::get_gate_lucky(hero), 0);
  EXPECT_EQ(RoundDataUtil::get_shop_discount(hero), 100);
  EXPECT_TRUE(GateUtil::get_gate_end_buffs(hero).empty());
}

TEST_F(StageRulesTest, AGateBoxHoldsADrawnCountOfDistinctItemsFromItsPool) {
  round().set_type_v("passed_stage", 2);
  GateUtil::enter_gate_id(hero, 1003);  // d-4, one to three items
  std::set<size_t> sizes;
  for (int n = 0; n < 200; ++n) {
    const auto box = GateUtil::gate_stage_end_box(hero);
    ASSERT_TRUE(box);
    sizes.insert(box->size());
    EXPECT_EQ(std::set<std::string>(box->begin(), box->end()).size(), box->size());
  }
  EXPECT_EQ(sizes, (std::set<size_t>{1, 2, 3}));
  // A rarity the pool lacks gives way to one it has.
  services->setting().drop_pool["d-4"].clear();
  // Just rarity 6 is left, whatever rarity the draw asks for. With a single item in the pool the
  // box holds one even when the drawn count is three.
  pool("d-4", 6, {{"only", 100}});
  EXPECT_EQ(GateUtil::gate_stage_end_box(hero)->front(), "only");
}

TEST_F(StageRulesTest, TimedBeggarBuffsEndAtTheirStage) {
  add_row("t-gift", {{"max_layer", 3}});
  buffs_of(hero).set_by_cfg({"t-gift", "t-gift"}, hero);
  // The keys are stage numbers as text, each with the buffs that end there. The buff starts with
  // two layers; at stage 4 the "4" entry is removed along with one layer, 2 - 1 = 1, while "6"
  // waits for its own stage.
  round().set_type_v("begger_buff", {{"4", {"t-gift"}}, {"6", {"t-gift"}}});
  round().set_type_v("passed_stage", 4);
  BeggerUtil::check_begger_buff(hero);
  EXPECT_EQ(buffs_of(hero).find("t-gift")->r_layer_count, 1) << "one application comes off";
  EXPECT_EQ(round().get_type_v("begger_buff"), (Json{{"6", {"t-gift"}}}));
}

}  // namespace
