// The rules of the gamble characters between stages: the beggar's hit, pity luck, cap,
// item draw and timed buff; the demon's offers with their step down and its price; the
// wheel's sector, payout, coins and cap. Rows are the game's, with a column replaced where
// a case needs a fixed outcome.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/rng.h"
#include "game/combat/combat_fixture.h"
#include "game/core/event_bus.h"
#include "game/player/player_items.h"
#include "game/run/begger_util.h"
#include "game/run/demon_util.h"
#include "game/run/npc_gift.h"
#include "game/run/wheel_util.h"
#include "game/services/data_service.h"

using namespace combat_test;

namespace {

// The hero's trinkets: counts for the exclusions, and copies given up by attribute.
struct Trinkets : PlayerItemsPort {
  std::vector<std::pair<std::string, int>> treasure_counts(eng::EntityId) const override { return counts; }
  // Records the name, then takes one point off the hero's attribute, so a rule that reads the
  // attribute as "trinkets left" runs out after as many calls. The result is true on each call,
  // and the name must be one attr_from_name knows, since its result is dereferenced unchecked.
  bool find_and_drop(eng::EntityId hero, const std::string& attr_name) override {
    dropped.push_back(attr_name);
    if (C_RoleAttr* a = combat::find<C_RoleAttr>(hero)) {
      const Attr at = *attr_from_name(attr_name);
      a->attr.set(at, a->attr.get(at) - 1);
    }
    return true;
  }
  std::vector<std::pair<std::string, int>> counts;
  std::vector<std::string> dropped;
};

// Gives each test a hero at stage 3 with 50 maximum hit points and a trinket port under the test's
// control. Tests replace columns or pools first, then call the rules directly and read the hero's
// round data, attributes and the buff texts in taken.
class NpcRulesTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // The port is set through a free function and points at a member of this fixture, so TearDown
    // has to set it back to null before the fixture is destroyed.
    set_player_items_port(&trinkets);
    hero = make_player(attrs({{Attr::max_hp, 50}}))->entity_id;
    services->data_service().p_entity_id = hero;
    round().set_type_v("difficulty", 1);
    // Stage 3 is also the key that set_row writes under; change one without the other and the
    // replaced columns no longer reach the rules.
    round().set_type_v("passed_stage", 3);
    taken.clear();
    // Keeps the text of each announced buff in order, so a test can check both what the player is
    // told and that nothing was announced.
    services->event_bus().took_buff.connect(tree->root(), [this](std::string text, int) { taken.push_back(text); });
  }
  void TearDown() override {
    set_player_items_port(nullptr);
    CombatFixture::TearDown();
  }
  C_RoundData& round() { return round_of(hero); }
  C_RoleAttr& attr() { return attr_of(hero); }
  // The game's row of a character table for stage 3, with columns replaced.
  void set_row(const char* table, const Json& over) {
    // The row is copied before the columns are laid over it, so a column not named in over keeps
    // its value and the row already in the table is not edited in place.
    CfgTable* t = services->setting().table(table);
    Json row = *t->row(RowKey(int64_t{3}));
    for (auto it = over.begin(); it != over.end(); ++it) row[it.key()] = it.value();
    services->setting().put_row(table, RowKey(int64_t{3}), std::make_shared<Json>(row));
  }
  // Replaces a single rarity of the pool and leaves its other rarities as they were, which is why
  // tests that reuse a pool id clear it first.
  void pool(const std::string& drop_id, int rarity, std::vector<WeightedPair> pairs) {
    services->setting().drop_pool[drop_id][rarity] = std::move(pairs);
  }

  Trinkets trinkets;
  eng::EntityId hero = eng::kNoEntity;
  std::vector<std::string> taken;
};

// --- the beggar

TEST_F(NpcRulesTest, ABeggarsHitTakesAFifthOfTheMaximumAtMostTheRowsAndAtLeastOne) {
  // A fifth of 30 is 6; a fifth of 100 is 20, held to the row's 10; a fifth of 4 is 0.8, raised to
  // 1, and so is 0. A fifth of 54 is 10.8, which gives 10, so the fraction is cut off.
  const struct {
    double max_hp, hit_hp, want;
  } cases[] = {{30, 10, 6}, {100, 10, 10}, {4, 10, 1}, {0, 10, 1}, {54, 100, 10}};
  for (const auto& c : cases) EXPECT_EQ(BeggerUtil::hit_value(c.max_hp, c.hit_hp), c.want) << c.max_hp;

  // Through the outcome: shield first, no rolls, the hero's node told.
  set_row("begger", {{"hit_hp", 10}});
  attr().attr.set(Attr::max_hp, 100);
  attr().attr.set(Attr::hp, 100);
  // Half a chance to dodge would make the exact 90 below fail now and then if the hit rolled for
  // it.
  attr().attr.set(Attr::dodge, 50);
  RandomGenerator rng;
  EXPECT_FALSE(BeggerUtil::begger_event(BeggerUtil::kHit, hero, rng));
  EXPECT_EQ(attr().hp(), 90);
  auto* node = static_cast<TestFighter*>(combat::node_of(hero));
  ASSERT_EQ(node->taken.size(), 1u);
  EXPECT_EQ(node->taken[0].damage_value(), 10);
}

// The zero head can still come up because a whole draw of 0 lands on the first entry, as the
// weighted draw's own test shows; the zero in third place, the item, cannot. With event_w_lucky
// all zero, the growing pity does not move these weights.
TEST_F(NpcRulesTest, PityLuckGrowsAfterPoorPokesStaysWhenAStepPassesTheBoundAndResetsOnAnItem) {
  // Choice 2 without an item: weights [0, 1, 0] give a hit or nothing, each with pity 3.
  set_row("begger", {{"event_w_list2", {0, 1, 0}}, {"event_w_lucky", {0, 0, 0}}, {"lottery_sum2", {3, 3, 0}},
                     {"lucky_max2", 10}});
  // The step is 3 and the bound 10. From 7 it reaches 10 exactly and is taken; from 8 it would
  // give 11, so it is dropped whole and pity stays at 8 instead of being trimmed to 10.
  const struct {
    double before, after;
  } cases[] = {{0, 3}, {7, 10}, {8, 8}, {10, 10}};
  RandomGenerator rng;
  rng.init_seed("pity");
  for (const auto& c : cases) {
    round().begger_lucky = c.before;
    const std::optional<int> o = BeggerUtil::give_money("2", hero, rng);
    ASSERT_TRUE(o);
    EXPECT_NE(*o, BeggerUtil::kItem);
    EXPECT_EQ(round().begger_lucky, c.after) << "from " << c.before;
  }
  // An item resets the pity and counts towards the cap; negative luck counts as 0.
  set_row("begger", {{"event_w_list2", {0, 0, 100}}, {"event_w_lucky", {0, 0, 0}}});
  attr().attr.set(Attr::lucky, -50);
  round().begger_lucky = 6;
  round().begger_count = 0;
  int items = 0;
  for (int i = 0; i < 40; ++i) {
    // Set again before each poke, so a 0 afterwards can only come from this poke's item.
    round().begger_lucky = 6;
    if (BeggerUtil::give_money("2", hero, rng) == BeggerUtil::kItem) {
      ++items;
      EXPECT_EQ(round().begger_lucky, 0);
    }
  }
  // Not all 40: with weights 0, 0, 100 a whole draw of 0 goes to the first entry, about one poke
  // in a hundred.
  EXPECT_GT(items, 30);
  // Only pokes that gave an item count towards the visit cap.
  EXPECT_EQ(round().begger_count, items);
}

TEST_F(NpcRulesTest, TheSameBeggarSeedGivesTheSameOutcomesAndItems) {
  auto run = [&](const std::string& seed) {
    RandomGenerator rng;
    rng.init_seed(seed);
    // Pity feeds later draws and is kept in the round data, not in the generator, so a run that
    // began with the last run's pity could differ at the same seed.
    round().begger_lucky = 0;
    std::vector<std::string> out;
    for (int i = 0; i < 12; ++i) {
      const int o = *BeggerUtil::give_money("2", hero, rng);
      out.push_back(std::to_string(o));
      // The item comes from the same generator, so drawing it moves the state and shifts the
      // outcomes after it; the two calls must keep this order for a seed to repeat.
      if (o == BeggerUtil::kItem) out.push_back(BeggerUtil::draw_item(hero, rng).value_or("none"));
    }
    return out;
  };
  const std::vector<std::string> a = run("alpha");
  EXPECT_EQ(run("alpha"), a);
  EXPECT_NE(run("beta"), a) << "another seed draws another sequence";
}

TEST_F(NpcRulesTest, ABeggarItemLeavesOutTrinketsWornToTheirLimitAndAnEmptyPoolGivesNone) {
  set_row("begger", {{"drop_pool_w_list", {1}}, {"drop_id_list", {"t-pool"}}, {"drop_w_list", {{1}}},
                     {"lucky_w_list", {{0}}}});
  std::string worn;
  // Looks for a trinket with a wear limit of 1 in the game's own table, so one worn copy is enough
  // to reach the limit.
  for (const auto& [key, row] : services->setting().treasure.data) {
    if (int_of(*row, "wear_limit") == 1) {
      worn = key.str();
      break;
    }
  }
  ASSERT_FALSE(worn.empty());
  // The worn trinket outweighs the other entry 1000 to 1, so if it were not left out, twenty draws
  // would almost surely show it.
  pool("t-pool", 1, {{worn, 1000}, {"w-100011", 1}});
  trinkets.counts = {{worn, 1}};
  RandomGenerator rng;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(BeggerUtil::draw_item(hero, rng), "w-100011");
  pool("t-pool", 1, {{worn, 1000}});
  EXPECT_FALSE(BeggerUtil::draw_item(hero, rng)) << "nothing left: no item, logged";
}

TEST_F(NpcRulesTest, ATimedBeggarBuffEndsAtTheSettlementOfItsLastStage) {
  // The end is the stage passed now plus the row's count, with a count of 0 taken as 1: at stage
  // 3, a count of 2 ends at 5, and both 1 and 0 end at 4.
  const struct {
    int64_t n;
    int ends;
    const char* stages;
  } cases[] = {{2, 5, "2"}, {1, 4, "1"}, {0, 4, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    round().set_type_v("passed_stage", 3);
    round().set_type_v("begger_buff", Json::object());
    set_row("begger", {{"buffs", Json::array({Json::array({"b-b-101006", c.n})})}, {"buffs_w_list", {1}}});
    // Read before the buff is given, so the loop below can tell the buff's one point from the
    // hero's own defence.
    const double def = attr().get_attr(Attr::def);
    taken.clear();
    ASSERT_TRUE(BeggerUtil::begger_item_buff(hero));
    // The record is keyed by the ending stage as text, with the list of buff ids to take off then.
    EXPECT_EQ(round().get_type_v("begger_buff"), (Json{{std::to_string(c.ends), {"b-b-101006"}}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], std::string("乞丐的爱：护甲+1|持续回合：") + c.stages);
    for (int stage = 4; stage <= 6; ++stage) {
      round().set_type_v("passed_stage", stage);
      // The check reads passed_stage, so the stage has to be set first. With an end at 5, the
      // point is still there after stage 4 and gone after 5.
      BeggerUtil::check_begger_buff(hero);
      EXPECT_EQ(attr().get_attr(Attr::def), stage < c.ends ? def + 1 : def) << "after the settlement of " << stage;
    }
    EXPECT_TRUE(round().get_type_v("begger_buff").empty());
  }
}

TEST_F(NpcRulesTest, ABeggarRowNamingAMissingBuffGivesNothingAndRecordsNothing) {
  set_row("begger", {{"buffs", Json::array({Json::array({"b-b-nope", 2})})}, {"buffs_w_list", {1}}});
  EXPECT_FALSE(BeggerUtil::begger_item_buff(hero));
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(round().get_type_v("begger_buff").empty());
  // Weights that do not fit their list draw nothing either.
  set_row("begger", {{"buffs", Json::array({Json::array({"b-b-101006", 2})})}, {"buffs_w_list", {1, 1}}});
  // One buff but two weights: the lengths disagree, so the draw is refused.
  EXPECT_FALSE(BeggerUtil::begger_item_buff(hero));
}

TEST_F(NpcRulesTest, TheVisitCapIsDrawnFromTheRowAndReachedByItems) {
  // All the weight is on the third entry, and an entry's place counts from 1, so each draw gives a
  // cap of 3.
  set_row("begger", {{"disppear_w_list", {0, 0, 1000}}});
  eng::global_rng().set_seed(7);
  std::set<int> caps;
  for (int i = 0; i < 50; ++i) caps.insert(BeggerUtil::max_begger_count(3));
  EXPECT_EQ(caps, (std::set<int>{3}));
  BeggerUtil::reset_begger_count(hero);
  // Given a value here so that the second reset can be seen to clear the pity along with the
  // count.
  round().begger_lucky = 4;
  EXPECT_FALSE(BeggerUtil::is_begger_count_max(hero));
  round().begger_count = 3;
  EXPECT_TRUE(BeggerUtil::is_begger_count_max(hero));
  BeggerUtil::reset_begger_count(hero);
  EXPECT_EQ(round().begger_count, 0);
  EXPECT_EQ(round().begger_lucky, 0);
  EXPECT_EQ(BeggerUtil::max_begger_count(42), 1) << "a stage without a row";
}

// --- the demon

TEST_F(NpcRulesTest, ADemonOfferStepsDownToARarityThePoolHas) {
  // The search goes down from the drawn rarity to the first one the pool holds: 4 with rarities 1
  // and 2 gives 2. It never goes up, so a pool holding only rarity 5 gives nothing for a draw of
  // 3.
  const struct {
    std::vector<int> has;
    int drawn;
    const char* want;  // "" for none
  } cases[] = {{{3}, 3, "r3"}, {{1, 2}, 4, "r2"}, {{1}, 6, "r1"}, {{5}, 3, ""}, {{}, 2, ""}};
  for (const auto& c : cases) {
    services->setting().drop_pool["t-demon"].clear();
    for (int r : c.has) pool("t-demon", r, {{"r" + std::to_string(r), 10}});
    EXPECT_EQ(DemonUtil::draw_offer("t-demon", c.drawn, {}).value_or(""), c.want) << c.drawn;
  }
  EXPECT_FALSE(DemonUtil::draw_offer("no-such-pool", 1, {}));
  // Items already offered are left out while others remain.
  services->setting().drop_pool["t-demon"].clear();
  pool("t-demon", 2, {{"a", 1}, {"b", 1}});
  EXPECT_EQ(DemonUtil::draw_offer("t-demon", 2, {"a"}), "b");
}

TEST_F(NpcRulesTest, TheDemonsListHasTheDrawnCountAndSkipsOffersWithoutAnItem) {
  // The third count entry makes three offers and the third rarity entry makes each of them rarity
  // 3, while the pool below holds only rarity 1.
  set_row("demon", {{"count_w_list", {0, 0, 1000}}, {"drop_pool_w_list", {1}}, {"drop_id_list", {"t-demon"}},
                    {"drop_w_list", {{0, 0, 1000}}}, {"lucky_w_list", {{0, 0, 0}}}});
  eng::global_rng().set_seed(7);
  services->setting().drop_pool["t-demon"].clear();
  pool("t-demon", 1, {{"x", 1}, {"y", 1}, {"z", 1}});
  std::vector<std::string> list = DemonUtil::refresh(hero);
  EXPECT_EQ(list.size(), 3u) << "rarity 3 steps down to 1";
  // Three different items, because each offer leaves out those already on the list.
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 3u);
  services->setting().drop_pool["t-demon"].clear();
  pool("t-demon", 1, {{"x", 1}});
  // The first offer takes x and the other two find nothing left, so they are skipped rather than
  // listed as empty places.
  EXPECT_EQ(DemonUtil::refresh(hero), std::vector<std::string>{"x"}) << "one item for three offers";
  services->setting().drop_pool["t-demon"].clear();
  EXPECT_TRUE(DemonUtil::refresh(hero).empty());

  // The run data keeps a list while an offer is left in it.
  auto& data = services->data_service();
  // A null is a place whose offer is gone. One remaining id keeps the list, nulls included; a list
  // of nulls only is drawn afresh.
  data.demon_item_list() = Json::array({nullptr, "kept"});
  EXPECT_EQ(data.gen_demon_list(), Json::array({nullptr, "kept"}));
  pool("t-demon", 1, {{"x", 1}});
  data.demon_item_list() = Json::array({nullptr, nullptr});
  EXPECT_EQ(data.gen_demon_list(), Json::array({"x"}));
}

TEST_F(NpcRulesTest, TwoDemonTrinketsAbsorbTwoPricesAndTheThirdPickPaysOne) {
  // The port lowers the attribute by one for each trinket given up, so a count of 2 absorbs two
  // prices. The third call finds 0, applies the buff and returns its id.
  set_row("demon", {{"buffs", {"b-d-101006"}}, {"buffs_w_list", {1}}});
  attr().attr.set(Attr::demon_no_buff_count, 2);
  EXPECT_FALSE(DemonUtil::demon_buff(hero));
  EXPECT_FALSE(DemonUtil::demon_buff(hero));
  EXPECT_EQ(trinkets.dropped, (std::vector<std::string>{"demon_no_buff_count", "demon_no_buff_count"}));
  EXPECT_TRUE(taken.empty()) << "an absorbed price shows nothing";
  EXPECT_FALSE(buffs_of(hero).has("b-d-101006"));
  EXPECT_EQ(DemonUtil::demon_buff(hero), "b-d-101006");
  EXPECT_EQ(taken, std::vector<std::string>{"恶魔的代价：护甲-10"});
}

// --- the wheel

TEST_F(NpcRulesTest, AWheelPayoutIsPaidInFullAsCoinsOfFiveAndOneOfTheRest) {
  // 12 becomes 5, 5 and 2, three coins. The radius equals the payout held between 100 and 800: 12
  // gives 100, 450 stays 450 and 2000 gives 800.
  const struct {
    double payout;
    size_t fives;
    double rest;
    double radius;
  } cases[] = {{12, 2, 2, 100}, {0, 0, 0, 100}, {15, 3, 0, 100}, {4, 0, 4, 100}, {2000, 400, 0, 800}, {450, 90, 0, 450}};
  for (const auto& c : cases) {
    const std::vector<double> coins = WheelUtil::payout_coins(c.payout);
    double sum = 0;
    for (double v : coins) sum += v;
    EXPECT_EQ(sum, c.payout) << c.payout;
    EXPECT_EQ(coins.size(), c.fives + (c.rest > 0 ? 1 : 0)) << c.payout;
    // The guard matters: a payout of 0 has no coins, and back() on an empty vector is undefined.
    if (c.rest > 0) EXPECT_EQ(coins.back(), c.rest);
    EXPECT_EQ(WheelUtil::scatter_radius(c.payout), c.radius);
  }
}

TEST_F(NpcRulesTest, ASpinPaysTheStakeTimesTheSectorRateWithLuckFloorZero) {
  // Only sector 4 has weight without luck; sector 5 only with luck.
  set_row("wheel", {{"roll_w_list", {0, 0, 0, 0, 100, 0}},
                    {"roll_luck_list", {0, 0, 0, 0, 0, 10}},
                    {"money_back_list", {0, 0.5, 1, 1.5, 2.5, 5}},
                    {"money_cost3", 33}});
  // Luck of -20 alone counts as 0 and leaves sector 5 without weight. The trinket's 100 outweighs
  // it, so sector 5 then takes most spins; asking for 15 of 20 leaves room for the others.
  const struct {
    double lucky, trinket;
    int sector;  // the sector almost always drawn
  } cases[] = {{-20, 0, 4}, {-20, 100, 5}, {0, 0, 4}};
  RandomGenerator rng;
  rng.init_seed("wheel");
  for (const auto& c : cases) {
    attr().attr.set(Attr::lucky, c.lucky);
    int hits = 0;
    for (int i = 0; i < 20; ++i) {
      const WheelResult r = *WheelUtil::run_wheel(hero, "3", rng, c.trinket);
      if (r.money_index == c.sector) ++hits;
      // 33 times 2.5 is 82.5, and the half coin is dropped.
      if (r.money_index == 4) EXPECT_EQ(r.money, 82) << "floor(33 x 2.5)";
    }
    EXPECT_GE(hits, 15) << c.lucky << " + " << c.trinket;
  }
  EXPECT_EQ(round().wheel_count, 60);
  set_row("wheel", {{"roll_w_list", {1, 1}}});
  EXPECT_FALSE(WheelUtil::run_wheel(hero, "1", rng, 0)) << "a row without six sectors draws nothing";
  // Still the 60 of the three cases of twenty spins: a refused spin does not use up the cap.
  EXPECT_EQ(round().wheel_count, 60);
}

TEST_F(NpcRulesTest, TheSpinCapIsAWholeNumberInTheRowsRange) {
  // Both ends are included, so 2 to 4 gives 2, 3 or 4. A reversed range, or one with a single
  // number, falls back to a cap of 1.
  const struct {
    Json range;
    std::set<int> want;
  } cases[] = {{{1, 1}, {1}}, {{2, 4}, {2, 3, 4}}, {{3, 2}, {1}}, {{5}, {1}}};
  for (const auto& c : cases) {
    set_row("wheel", {{"max_count", c.range}});
    std::set<int> got;
    // With three possible values, 200 draws leave next to no chance that one of them is not seen.
    for (int i = 0; i < 200; ++i) got.insert(WheelUtil::max_wheel_count(*WheelUtil::current_row(hero)));
    EXPECT_EQ(got, c.want) << c.range.dump();
  }
  set_row("wheel", {{"max_count", {1, 1}}});
  WheelUtil::reset_count(hero);
  EXPECT_FALSE(WheelUtil::is_count_max(hero));
  round().wheel_count = 1;
  EXPECT_TRUE(WheelUtil::is_count_max(hero));
}

TEST_F(NpcRulesTest, ASectorsBuffComesFromItsOwnListAndAMissingRowGivesNothing) {
  // The number in the column name is the sector, so sector 2 reads buffs2 with buffs_w_list2.
  // Sector 4 draws an id that has no buff row.
  set_row("wheel", {{"buffs2", {"b-wh-100012"}}, {"buffs_w_list2", {1}}, {"buffs4", {"b-wh-nope"}},
                    {"buffs_w_list4", {1}}});
  EXPECT_EQ(WheelUtil::wheel_buff(hero, 2), "b-wh-100012");
  EXPECT_FALSE(WheelUtil::wheel_buff(hero, 4));
  // A single text after two calls: the sector whose buff has no row announced nothing.
  EXPECT_EQ(taken, std::vector<std::string>{"小丑的赠礼：护甲+1"});
}

}  // namespace
