// Bounties: each condition at its threshold and at its deadline, the offers (rows that
// cannot work are never offered nor charged), acceptance with and without the no-handicap
// treasure, the payout (gold, item copies, handicaps taken back, monster bonuses passed on,
// the end-of-bounty buffs), the gambler's chance, the saved record, and the bounty rows'
// effects on monsters and the hero (stacking, start-of-stage cuts).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/rng.h"
#include "game/combat/battle_util.h"
#include "game/combat/c_reward.h"
#include "game/combat/combat_fixture.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/player/c_treasure.h"
#include "game/player/player_items.h"
#include "game/run/reward_util.h"
#include "game/run/round_data_util.h"
#include "game/services/data_service.h"

using namespace combat_test;

namespace {

// The hero's treasures as the no-handicap rule sees them.
struct Treasures : PlayerItemsPort {
  // Notes the request even when it is refused, and gives the treasure up once: the first call
  // while held returns true and the next returns false. Unlike a worn treasure it leaves the
  // attribute alone, so a test sets both itself.
  bool find_and_drop(eng::EntityId, const std::string& attr) override {
    asked.push_back(attr);
    if (!held) return false;
    held = false;
    return true;
  }
  bool held = false;
  std::vector<std::string> asked;
};

// A complete bounty row that costs 10, pays 25 gold and carries no buffs. v is the condition's
// target and res_stage the number of stages until the deadline; any column in over replaces the
// default, so a test names only what it is about.
Json bounty_row(int64_t id, const std::string& condition, double v, int res_stage, Json over = Json::object()) {
  Json r = {{"mission_id", id},       {"pool", Json::array({"test-pool"})},
            {"cost", 10},             {"award_type", "money"},
            {"money_add", 25},        {"item_pool", ""},
            {"buffs_f", Json::array()}, {"buffs_t", Json::array()},
            {"condition_name", condition}, {"condition_v", v},
            {"res_stage", res_stage}, {"rarity", 1},
            {"brief_desc", "t"},      {"sub_desc", "t"},
            {"desc", Json::array()},  {"desc_v_array", Json::array()}};
  r.update(over);
  return r;
}

// Builds a hero that can hold bounties and counts the announcements that one is ready. Tests write
// a row, accept it, move the counters or the stage, then call award_reward to settle whatever has
// ended.
class RewardTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    set_player_items_port(&treasures);
    auto node = std::make_unique<TestFighter>("Player", false);
    node->add_to_group("PLAYER");
    node->end_at_zero = false;
    // The room takes ownership of the node, so only the raw pointer is kept to bind it to the
    // entity.
    TestFighter* n = room->add_child(std::move(node));
    auto ra = std::make_unique<C_RoleAttr>(attrs({{Attr::max_hp, 100}}));
    ra->role_type = "player";
    ra->attr.set(Attr::hp, 100);
    // The hero is put together by hand because the bounty rules need round data, buffs and a
    // bounty list on the same entity.
    hero = reg().create(std::move(ra), std::make_unique<C_RoundData>(), std::make_unique<C_Buff>(),
                        std::make_unique<C_Reward>());
    reg().bind_node(hero, n);
    n->entity_id = hero;
    // The bounty list and the challenge both need the hero's id before the first acceptance, since
    // handicaps go to the hero and monster buffs are looked up through it.
    reward().set_entity_id(hero);
    challenge().set_player_id(hero);
    services->data_service().p_entity_id = hero;
    round().set_type_v("difficulty", 1);
    // Enough gold for the many bounties at 10 each that a single test accepts, so a refusal does
    // not come from the price unless a test lowers the gold.
    round().add_money(1000);
    services->event_bus().reward_need_award.connect([this] { ++announced; });
  }
  void TearDown() override {
    set_player_items_port(nullptr);
    CombatFixture::TearDown();
  }

  void put_bounty(const Json& row) { services->setting().put_row("reward", RowKey(row["mission_id"].get<int64_t>()), std::make_shared<Json>(row)); }
  C_Reward& reward() { return *reg().get<C_Reward>(hero); }
  C_RoundData& round() { return round_of(hero); }
  C_RoleAttr& attr() { return attr_of(hero); }
  void stage(int s) { round().set_type_v("passed_stage", s); }
  // Accepts a bounty of a fresh row at the current stage.
  std::optional<std::string> accept(const Json& row) {
    // Writes the row before accepting, since acceptance is given only the id. The result is empty
    // when the bounty is refused; otherwise it holds the prize's id, which is an empty text for a
    // gold bounty.
    put_bounty(row);
    return RewardUtil::accept_reward(hero, row["mission_id"].get<int64_t>());
  }

  Treasures treasures;
  eng::EntityId hero = eng::kNoEntity;
  int announced = 0;
};

// How a case drives the game between acceptance and the payout.
enum class Drive { none, kill, elite_kill, range_kill, hurt, shop_refresh, begger, demon, wheel };

// Repeats one kind of progress n times through the counters and signals the game uses, so the
// conditions are tested through their real inputs and not by writing bounty progress directly.
void drive(RewardTest* t, C_RoundData& rd, EventBus& bus, Drive d, int n) {
  for (int i = 0; i < n; ++i) {
    switch (d) {
      case Drive::none: break;
      case Drive::kill: rd.kill_normal_add(); break;
      case Drive::elite_kill: rd.kill_elite_add(); break;
      case Drive::range_kill:
        // Counted by weapon type first, then the kill signal, as a weapon hit does.
        rd.round_type_add("range_kill", 1);
        rd.kill_normal_add();
        break;
      case Drive::hurt: rd.round_type_add("hurt_c", 1); break;
      case Drive::shop_refresh:
        // The counter goes up before the signal, so whoever answers the signal reads the new
        // total; the other way round, the second refresh would still be seen as the first. The
        // demon case keeps the same order.
        rd.round_type_add("refresh_shop_c", 1);
        bus.refresh_shop.emit();
        break;
      // No signal is sent here or for the wheel, yet their cases expect an announcement, so
      // raising the counter has to be enough.
      case Drive::begger: rd.round_type_add("begger_award_c", 1); break;
      case Drive::demon:
        rd.round_type_add("demon_award_c", 1);
        bus.demon_award.emit();
        break;
      case Drive::wheel: rd.round_type_add("wheel_award_c", 1); break;
    }
  }
  (void)t;
}

TEST_F(RewardTest, EachConditionIsMetAtItsThresholdAndFailsAtItsDeadline) {
  // The deadline is the stage at acceptance plus res_stage: accepted at 3 with 2 stages, it falls
  // at 5. Counting targets pay as soon as they are reached, even before the deadline, while the
  // hit limit is judged only at the deadline, and exactly 3 hits of 3 still pass. Reached kill
  // targets wait for the payout unannounced; shop, beggar, demon and wheel targets announce
  // themselves.
  const struct Case {
    const char* what;
    const char* condition;
    double v;
    int res_stage;
    int accept_at;
    Drive drive;
    int times;
    int payout_at;
    bool ended;
    bool met;
    bool announces;
  } cases[] = {
      {"two stages to pass, one passed", "pass_stage", 2, 2, 3, Drive::none, 0, 4, false, false, false},
      {"two stages to pass, both passed", "pass_stage", 2, 2, 3, Drive::none, 0, 5, true, true, false},
      {"accepted late at stage 4, pays at 6", "pass_stage", 2, 2, 4, Drive::none, 0, 6, true, true, false},
      {"kills one short", "kill_normal", 10, 5, 0, Drive::kill, 9, 1, false, false, false},
      {"kills at the target", "kill_normal", 10, 5, 0, Drive::kill, 10, 1, true, true, false},
      {"kills short at the deadline", "kill_normal", 10, 1, 0, Drive::kill, 9, 1, true, false, false},
      {"elite kills do not count", "kill_normal", 2, 1, 0, Drive::elite_kill, 5, 1, true, false, false},
      {"range kills at the target", "range_kill_normal", 2, 3, 0, Drive::range_kill, 2, 1, true, true, false},
      {"few hits before the deadline", "less_hurt_count", 3, 2, 0, Drive::hurt, 1, 1, false, false, false},
      {"three hits by the deadline", "less_hurt_count", 3, 2, 0, Drive::hurt, 3, 2, true, true, false},
      {"four hits by the deadline", "less_hurt_count", 3, 2, 0, Drive::hurt, 4, 2, true, false, false},
      {"shop refreshes at the target", "refresh_shop", 2, 3, 0, Drive::shop_refresh, 2, 0, true, true, true},
      {"shop refreshes one short", "refresh_shop", 2, 3, 0, Drive::shop_refresh, 1, 0, false, false, false},
      {"beggar awards", "begger_award", 1, 3, 0, Drive::begger, 1, 0, true, true, true},
      {"demon awards", "demon_award", 1, 3, 0, Drive::demon, 1, 0, true, true, true},
      {"wheel awards", "wheel_award", 2, 3, 0, Drive::wheel, 2, 0, true, true, true},
  };
  int64_t id = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reward().reward_list.clear();
    announced = 0;
    // Counters that already ran before acceptance count from there.
    round().kill_normal_add();
    // This earlier hit and the kill above must not count. If they did, nine kills would make ten
    // and the case that is one short would pay, and three hits would make four and fail.
    round().round_type_add("hurt_c", 1);
    // Set before acceptance, because the deadline is counted from the stage at that moment.
    stage(c.accept_at);
    const double gold = round().money();
    ASSERT_TRUE(accept(bounty_row(++id, c.condition, c.v, c.res_stage)));
    EXPECT_EQ(round().money(), gold - 10) << "the cost is charged";
    drive(this, round(), services->event_bus(), c.drive, c.times);
    EXPECT_EQ(announced > 0, c.announces);
    stage(c.payout_at);
    const double before = round().money();
    const std::vector<RewardData> ended = RewardUtil::award_reward(hero);
    // award_reward returns the bounties that ended, met or failed, and takes them off the list;
    // one that is neither met nor due stays and is not returned.
    ASSERT_EQ(ended.size(), c.ended ? 1u : 0u);
    EXPECT_EQ(reward().reward_list.size(), c.ended ? 0u : 1u);
    if (c.ended) EXPECT_EQ(ended[0].status, c.met ? 1 : 0);
    // Only the 25 of the award is added. The 10 paid at acceptance does not come back, and a
    // failed bounty costs nothing more.
    EXPECT_EQ(round().money(), before + (c.met ? 25 : 0));
  }
}

TEST_F(RewardTest, OffersListTheRunningBountiesFirstAndNeverARowThatCannotWork) {
  Setting& set = services->setting();
  // Only this row can work. 802 asks for a condition the rules do not have, 803 names a buff
  // without a row, and 804 pays from a drop pool that does not exist.
  put_bounty(bounty_row(801, "kill_normal", 3, 2));
  put_bounty(bounty_row(802, "kill_elite", 3, 2));
  put_bounty(bounty_row(803, "kill_normal", 3, 2, {{"buffs_t", Json::array({"b-no-such-row"})}}));
  put_bounty(bounty_row(804, "kill_normal", 3, 2, {{"award_type", "item"}, {"item_pool", "no-such-drop"}}));
  set.reward_mission_pool.clear();
  set.reward_mission_pool["test-pool"] = {801, 802, 803, 804};
  Json pool = {{"stage_id", 1}, {"w_list", {100.0}}, {"lucky_w_list", {0.0}}, {"diffc_stage", {true, true, true, true, true}}};
  // The same pool is filled in for the five difficulties and for both the normal and the hero
  // lists, so whichever list is read, the four rows are the candidates.
  for (int d = 1; d <= 5; ++d) {
    pool["pool_id_list" + std::to_string(d)] = {"test-pool"};
    pool["pool_id_hero_list" + std::to_string(d)] = {"test-pool"};
  }
  set.put_row("mission_pool", RowKey(int64_t{1}), std::make_shared<Json>(pool));
  for (int draw = 0; draw < 20; ++draw) {
    for (const BountyOffer& o : RewardUtil::refresh_reward(1, hero)) EXPECT_EQ(o.mission_id, 801) << "only the row that works";
  }
  const double gold = round().money();
  // 12345 has no row at all; it is refused like the three rows that exist but cannot work.
  for (int64_t bad : {802, 803, 804, 12345}) {
    EXPECT_EQ(RewardUtil::accept_reward(hero, bad), std::nullopt) << bad;
  }
  EXPECT_EQ(round().money(), gold) << "nothing is charged for a refused bounty";
  EXPECT_TRUE(reward().reward_list.empty());

  // Three running bounties fill the board; nothing new is drawn.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RewardUtil::accept_reward(hero, 801));
  const std::vector<BountyOffer> offers = RewardUtil::refresh_reward(1, hero);
  // Running bounties are listed with their prize text and the flag set; the prize is empty because
  // this row pays gold.
  EXPECT_EQ(offers, (std::vector<BountyOffer>{{801, "", true}, {801, "", true}, {801, "", true}}));

  // Short of gold: refused, nothing charged.
  reward().reward_list.clear();
  // One less than the cost of 10, the nearest amount that must be refused.
  round().set_type_v("money", 9);
  EXPECT_EQ(RewardUtil::accept_reward(hero, 801), std::nullopt);
  EXPECT_EQ(round().money(), 9);
}

TEST_F(RewardTest, TheNoHandicapTreasureIsGivenUpForABountyAndWithoutItTheHandicapsStay) {
  // buffs_f is the handicap on the hero, here 5 off maximum hit points, and buffs_t the bonus for
  // monsters. The treasure removes both.
  const Json row = bounty_row(810, "kill_normal", 3, 2,
                              {{"buffs_f", Json::array({"b-r-100211"})}, {"buffs_t", Json::array({"b-r-100111"})}});
  // The attribute alone is not enough: the treasure must also be found and given up. In the last
  // case the request is made and refused, so the handicaps apply.
  const struct {
    const char* what;
    double attr;
    bool held;
    bool handicaps;
  } cases[] = {
      {"no attribute", 0, false, true},
      {"attribute and its treasure", 1, true, false},
      {"attribute without its treasure", 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reward().reward_list.clear();
    // Loading an empty record clears the buffs of the case before. Maximum hit points are set
    // after it, so the result starts from 100 whatever the clearing changed.
    buffs_of(hero).dic_to_buff(Json::object(), hero);
    attr().attr.set(Attr::max_hp, 100);
    attr().attr.set(Attr::reward_accept_no_buff_count, c.attr);
    treasures.held = c.held;
    treasures.asked.clear();
    ASSERT_TRUE(accept(row));
    EXPECT_EQ(buffs_of(hero).has("b-r-100211"), c.handicaps);
    EXPECT_EQ(attr().attr.get(Attr::max_hp), c.handicaps ? 95 : 100);
    EXPECT_EQ(RewardUtil::get_monster_buffs(hero).size(), c.handicaps ? 1u : 0u);
    // The port is asked only when the attribute is at least 1, and once per bounty.
    EXPECT_EQ(treasures.asked.size(), c.attr >= 1 ? 1u : 0u);
    EXPECT_EQ(treasures.held, false);
    // The saved record remembers it: a resume brings no handicap back either.
    const Json saved = reward().reward_list.back().to_dic();
    // Buffs and list are emptied first, so a handicap found after the resume can only have come
    // from the saved record.
    buffs_of(hero).dic_to_buff(Json::object(), hero);
    reward().reward_list.clear();
    ASSERT_TRUE(reward().resume_reward(saved));
    EXPECT_EQ(buffs_of(hero).has("b-r-100211"), c.handicaps);
  }
}

TEST_F(RewardTest, APayoutPaysTakesTheHandicapsBackAndFiresTheEndOfBountyBuffs) {
  // A pool with a single id makes the prize certain without fixing a seed.
  services->setting().drop_no_rarity_pool["test-drop"] = {"t-100101"};
  const Json item_row = bounty_row(820, "kill_normal", 1, 3,
                                   {{"award_type", "item"},
                                    {"item_pool", "test-drop"},
                                    {"buffs_f", Json::array({"b-r-100221"})},
                                    {"buffs_t", Json::array({"b-r-100111"})}});
  EXPECT_EQ(accept(item_row), "t-100101") << "the prize is drawn at acceptance";
  EXPECT_EQ(attr().attr.get(Attr::damage_rate), -10);
  // Two buffs granting one extra copy each, and an end-of-bounty buff for every hero.
  for (const char* key : {"b-test-copy", "b-test-copy-2"}) {
    add_row(key, {{"buff_type", "reward_box_add"}, {"fire_func", "add_count"}, {"fire_func_args", {{"const_count", 1}}}});
    buffs_of(hero).add_buff(buff_of_row(key, hero), 1);
  }
  record_handler("test_end_reward");
  add_row("b-test-end", {{"buff_type", "end_reward"}, {"fire_func", "test_end_reward"}});
  // The same handler, but limited to a hero id that is not this one; a second call in the record
  // would mean the check was skipped.
  add_row("b-test-end-other", {{"buff_type", "end_reward"}, {"fire_func", "test_end_reward"}, {"hero_check", "9999"}});
  buffs_of(hero).add_buff(buff_of_row("b-test-end", hero), 1);
  buffs_of(hero).add_buff(buff_of_row("b-test-end-other", hero), 1);
  // With this attribute the monsters' bonus goes to the hero at the payout: their 10 maximum hit
  // points raise 100 to 110.
  attr().attr.set(Attr::reward_buff_trans, 1);
  // The target is 1, so one kill meets the bounty well before its deadline.
  round().kill_normal_add();
  const std::vector<RewardData> ended = RewardUtil::award_reward(hero);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(RewardUtil::get_reward_box(hero), (std::vector<std::string>{"t-100101", "t-100101", "t-100101"}));
  EXPECT_EQ(round().get_number("reward_count"), 1);
  // Back from -10 to 0: the payout takes the handicap off as well as paying the prize.
  EXPECT_EQ(attr().attr.get(Attr::damage_rate), 0) << "the hero's handicap is gone";
  EXPECT_EQ(attr().attr.get(Attr::max_hp), 110) << "the monsters' bonus passed to the hero";
  EXPECT_EQ(call_names(), std::vector<std::string>{"test_end_reward"}) << "only the buff for any hero fired";
  RoundDataUtil::next_stage_enter(hero);
  EXPECT_TRUE(RewardUtil::get_reward_box(hero).empty()) << "a stage entry empties the box";
}

// The extra bounty copy treasure, worn: a bounty that pays an item puts a second copy in
// the box on a draw below 25, and only the one copy from 25 up.
TEST_F(RewardTest, TheExtraCopyTreasureAddsACopyToAnItemPayoutOnADrawBelowTwentyFive) {
  services->setting().drop_no_rarity_pool["test-drop"] = {"t-100101"};
  // The shared setup gives the hero no treasure component, and wearing one needs it together with
  // the hero's id.
  reg().add_component(hero, std::make_unique<C_Treasure>());
  C_Treasure& worn = *reg().get<C_Treasure>(hero);
  worn.set_entity_id(hero);
  ASSERT_TRUE(worn.wear("t-300061"));
  ASSERT_TRUE(buffs_of(hero).has("b-t-300061"));
  const struct {
    // The two sides of the chance of 25: 24.9 is below it and adds a copy, while 25 itself does
    // not.
    double draw;
    size_t copies;
  } cases[] = {{24.9, 2}, {25, 1}};
  int64_t id = 830;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    // Stage entry empties the box, so the copies of the first case are not counted in the second.
    RoundDataUtil::next_stage_enter(hero);
    reward().reward_list.clear();
    ASSERT_EQ(accept(bounty_row(id++, "kill_normal", 1, 3, {{"award_type", "item"}, {"item_pool", "test-drop"}})),
              "t-100101");
    round().kill_normal_add();
    // Several equal draws are queued, so the case does not depend on which of the payout's rolls
    // decides the copy.
    BattleUtil::script_draws(std::vector<double>(8, c.draw));
    ASSERT_EQ(RewardUtil::award_reward(hero).size(), 1u);
    EXPECT_EQ(RewardUtil::get_reward_box(hero), std::vector<std::string>(c.copies, "t-100101"));
    // Takes the script away again, so later rolls in this test do not read leftover values.
    BattleUtil::script_draws({});
  }
}

TEST_F(RewardTest, TheGamblerComesOnADrawBelowThirtyPlusTheBonusAndNeverWhereTheStageIsClosed) {
  // The second difficulty is closed at this stage and the others are open.
  Json pool = {{"stage_id", 2}, {"w_list", {100.0}}, {"lucky_w_list", {0.0}}, {"diffc_stage", {true, false, true, true, true}}};
  services->setting().put_row("mission_pool", RowKey(int64_t{2}), std::make_shared<Json>(pool));
  stage(2);
  // A seed whose first whole draw 0..100 is the given value.
  auto seed_drawing = [](int64_t want) {
    for (uint64_t seed = 1; seed < 200000; ++seed) {
      eng::Rng probe(seed);
      if (probe.randi_range(0, 100) == want) return seed;
    }
    return uint64_t{0};
  };
  // The draw must be below 30 plus the bonus. Bonus 0: 29 comes and 30 does not. Bonus 70: the
  // limit is 100, so 99 comes and 100 does not, while 71 lets 100 through too. On the closed
  // difficulty even a draw of 0 against 130 brings nobody.
  const struct {
    int difficulty;
    double npc_reward;
    int64_t draw;
    bool comes;
  } cases[] = {
      {1, 0, 29, true}, {1, 0, 30, false}, {1, 70, 99, true}, {1, 70, 100, false},
      {1, 71, 100, true}, {2, 100, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    round().set_type_v("difficulty", c.difficulty);
    attr().attr.set(Attr::npc_reward, c.npc_reward);
    const uint64_t seed = seed_drawing(c.draw);
    ASSERT_NE(seed, 0u);
    // Seeded right before the call, since any other draw in between would use up the chosen value.
    eng::global_rng().set_seed(seed);
    EXPECT_EQ(RewardUtil::is_gamble(hero), c.comes);
  }
  // Unlike the offers, which fall back on the last row past the final stage, the gambler needs a
  // row for the stage itself.
  stage(200);
  EXPECT_FALSE(RewardUtil::is_gamble(hero)) << "no row for the stage, no gambler";
}

// --- the bounty rows on monsters and the hero

TEST_F(RewardTest, MonsterBonusesStackByLiveIdUpToFiveLayers) {
  // Six acceptances at 10 maximum hit points would add 60, but the fifth layer is the last that
  // counts, so the gain is 50. The twins differ in id yet add layers to one live buff, found under
  // the series 1 id.
  const struct {
    const char* what;
    std::vector<std::string> buffs_t;
    Attr attr;
    double gain;
    const char* live;
    int layers;
  } cases[] = {
      {"a series 1 row and its series 2 twin share one live buff", {"b-r-100121", "b-r-200121"}, Attr::damage_rate, 36,
       "b-r-100121", 2},
      {"six of one row add five times", {"b-r-100111", "b-r-100111", "b-r-100111", "b-r-100111", "b-r-100111", "b-r-100111"},
       Attr::max_hp, 50, "b-r-100111", 5},
      {"a light speed row", {"b-r-100163"}, Attr::speed, 30, "b-r-100163", 1},
  };
  int64_t id = 830;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reward().reward_list.clear();
    for (const std::string& b : c.buffs_t) {
      // One bounty for each buff, with a target and a deadline that cannot be reached here, so
      // they all still run when the monster is made.
      ASSERT_TRUE(accept(bounty_row(++id, "kill_normal", 99, 5, {{"buffs_t", Json::array({b})}})));
    }
    // As a monster's build takes them.
    TestFighter* m = make_monster();
    buffs_of(m->entity_id).set_by_cfg(challenge().bounties().get_e_buffs(hero), m->entity_id);
    // Compared with the bare gain, so the check relies on a new monster starting at 0 in these
    // attributes.
    EXPECT_EQ(attr_of(m->entity_id).attr.get(c.attr), c.gain);
    ASSERT_TRUE(buffs_of(m->entity_id).has(c.live));
    EXPECT_EQ(buffs_of(m->entity_id).find(c.live)->layer_count, c.layers);
  }
  // Settled: the next monster takes none.
  stage(10);
  RewardUtil::award_reward(hero);
  EXPECT_TRUE(challenge().bounties().get_e_buffs(hero).empty());
}

TEST_F(RewardTest, StartOfStageCutsLeaveTheHeroAtTheLowestTargetOfEveryRunningCut) {
  // A cut lowers to a target and never raises: half of 100 is 50, but 40 stays 40. The cut to one
  // point takes 99, and a shield of 150 absorbs it whole, leaving 51 and the hit points untouched.
  // With twins the lower target wins in either order.
  const struct {
    const char* what;
    std::vector<std::string> cuts;
    double hp_before;
    double shield;
    double hp_after;
    double shield_after;
  } cases[] = {
      {"half", {"b-r-100040"}, 100, 0, 50, 0},
      {"already below half", {"b-r-100040"}, 40, 0, 40, 0},
      {"to one hit point", {"b-r-10005"}, 100, 0, 1, 0},
      {"a shield takes the cut", {"b-r-10005"}, 100, 150, 100, 51},
      // Twins sharing a live id: each keeps its own target, the stricter decides.
      {"the milder twin first", {"b-r-200040", "b-r-100040"}, 100, 0, 50, 0},
      {"the stricter twin first", {"b-r-100041", "b-r-200041"}, 100, 0, 30, 0},
  };
  int64_t id = 860;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reward().reward_list.clear();
    buffs_of(hero).dic_to_buff(Json::object(), hero);
    for (const std::string& b : c.cuts) {
      // Three stages to pass with a deadline of three, so the bounty, and its cut, is still
      // running at the stage entry below.
      ASSERT_TRUE(accept(bounty_row(++id, "pass_stage", 3, 3, {{"buffs_f", Json::array({b})}})));
    }
    // Set after the acceptances and before the entry, because the cuts are taken at the stage
    // entry from the values found there.
    attr().attr.set(Attr::hp, c.hp_before);
    attr().attr.set(Attr::sheild, c.shield);
    RoundDataUtil::next_stage_enter(hero);
    EXPECT_DOUBLE_EQ(attr().hp(), c.hp_after);
    EXPECT_DOUBLE_EQ(attr().attr.get(Attr::sheild), c.shield_after);
    // Settled, every cut goes.
    stage(round().get_number("passed_stage") + 3);
    RewardUtil::award_reward(hero);
    for (const std::string& b : c.cuts) EXPECT_FALSE(buffs_of(hero).has(b)) << b;
  }
}

TEST_F(RewardTest, HeroPenaltiesStackLikeMonsterBonusesAndLeaveWithTheirBounty) {
  ASSERT_TRUE(accept(bounty_row(880, "kill_normal", 1, 1, {{"buffs_f", Json::array({"b-r-100231"})}})));
  // Both bounties use the same buff, which becomes one live buff of two layers at -10 speed each.
  ASSERT_TRUE(accept(bounty_row(881, "kill_normal", 99, 5, {{"buffs_f", Json::array({"b-r-100231"})}})));
  EXPECT_EQ(attr().attr.get(Attr::speed), -20);
  EXPECT_EQ(buffs_of(hero).find("b-r-100231")->layer_count, 2);
  // Only the first bounty is due at stage 1. It fails, and a failure still takes off its own
  // layer, leaving the second bounty's -10.
  stage(1);
  RewardUtil::award_reward(hero);  // the first fails at its deadline, the second runs on
  EXPECT_EQ(attr().attr.get(Attr::speed), -10);
  EXPECT_EQ(reward().reward_list.size(), 1u);
}

}  // namespace

namespace {

TEST_F(RewardTest, TheBountyHerosSkillCutsLaterApplicationsAndBlindnessLastsWhileItsBountyRuns) {
  // A monster made before the skill keeps its full bonus.
  ASSERT_TRUE(accept(bounty_row(890, "kill_normal", 99, 5, {{"buffs_t", Json::array({"b-r-100123"})}})));
  TestFighter* before = make_monster();
  buffs_of(before->entity_id).set_by_cfg(challenge().bounties().get_e_buffs(hero), before->entity_id);
  // The hero's skill cuts what is applied from now on to a fifth: the same bonus of 100 gives the
  // next monster 20. The monster made before it keeps 100, since its value was settled when the
  // buff went on.
  buffs_of(hero).set_by_cfg({"b-c-100701"}, hero);
  TestFighter* after = make_monster();
  buffs_of(after->entity_id).set_by_cfg(challenge().bounties().get_e_buffs(hero), after->entity_id);
  EXPECT_EQ(attr_of(before->entity_id).attr.get(Attr::damage_rate), 100);
  EXPECT_EQ(attr_of(after->entity_id).attr.get(Attr::damage_rate), 20);
  ASSERT_TRUE(accept(bounty_row(891, "kill_normal", 99, 5, {{"buffs_f", Json::array({"b-r-100211"})}})));
  EXPECT_EQ(attr().attr.get(Attr::max_hp), 99) << "a hero penalty of 5 takes 1";

  // Blindness: on with its bounty, counted once, off when the bounty ends.
  struct Scene : eng::Node, EffectScene {
    Scene() : eng::Node("Scene") {}
  };
  Scene* scene = tree->root()->add_child(std::make_unique<Scene>());
  EffectService& fx = services->effect();
  // The effect service needs its scene before the blindness bounty is accepted, as acceptance
  // switches the effect on at once.
  fx.setup(scene);
  ASSERT_TRUE(accept(bounty_row(892, "kill_normal", 99, 1, {{"buffs_f", Json::array({"b-r-10003"})}})));
  EXPECT_TRUE(fx.blind_state);
  EXPECT_EQ(round().get_number("blind_count"), 1);
  // Stage 1 is the deadline of the blindness bounty alone; the two accepted before it run until
  // stage 5.
  stage(1);
  RewardUtil::award_reward(hero);
  EXPECT_FALSE(fx.blind_state);
  // The count records how often blindness began, so its end does not lower it.
  EXPECT_EQ(round().get_number("blind_count"), 1);
  TestFighter* later = make_monster();
  buffs_of(later->entity_id).set_by_cfg(challenge().bounties().get_e_buffs(hero), later->entity_id);
  EXPECT_TRUE(buffs_of(later->entity_id).has("b-r-100123")) << "the bounties still running";
  stage(10);
  RewardUtil::award_reward(hero);
  EXPECT_TRUE(challenge().bounties().get_e_buffs(hero).empty()) << "none open, a new monster takes none";
}

}  // namespace

namespace {

// Each pool holds one mission, so the missions seen show which pool was drawn: 841 for pool-a, 842
// for pool-b.
TEST_F(RewardTest, OffersDrawPoolsByWeightRaisedByLuckAndPastTheLastStageUseTheLastRow) {
  Setting& set = services->setting();
  put_bounty(bounty_row(841, "kill_normal", 3, 2));
  put_bounty(bounty_row(842, "kill_normal", 3, 2));
  set.reward_mission_pool.clear();
  set.reward_mission_pool["pool-a"] = {841};
  set.reward_mission_pool["pool-b"] = {842};
  Json row = {{"stage_id", 1}, {"w_list", {100.0, 0.0}}, {"lucky_w_list", {0.0, 1.0}}, {"diffc_stage", {true, true, true, true, true}}};
  for (int d = 1; d <= 5; ++d) {
    row["pool_id_list" + std::to_string(d)] = {"pool-a", "pool-b"};
    // The hero lists name pool-b in both positions, so a draw from them gives 842 whatever the
    // weights do.
    row["pool_id_hero_list" + std::to_string(d)] = {"pool-b", "pool-b"};
  }
  // The game's own rows are removed so that row 1 is also the last one; stage 7 then has to fall
  // back on it.
  set.mission_pools = {};
  set.put_row("mission_pool", RowKey(int64_t{1}), std::make_shared<Json>(row));
  const struct {
    const char* what;
    int stage;
    double lucky;
    double reward_diff;
    int64_t only;  // the one mission drawn, or 0 for both
  } cases[] = {
      {"no luck: the first position only", 1, 0, 0, 841},
      {"negative luck counts as none", 1, -50, 0, 841},
      {"luck opens the second position", 1, 100, 0, 0},
      {"past the last row, the last row", 7, 0, 0, 841},
      {"the hero's easier lists", 1, 0, 1, 842},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    attr().attr.set(Attr::lucky, c.lucky);
    attr().attr.set(Attr::reward_diff, c.reward_diff);
    std::set<int64_t> seen;
    for (int n = 0; n < 40; ++n) {
      const std::vector<BountyOffer> offers = RewardUtil::refresh_reward(c.stage, hero);
      // Three offers even when a single mission can be drawn: the same mission may fill several
      // places.
      ASSERT_EQ(offers.size(), 3u);
      for (const BountyOffer& o : offers) seen.insert(o.mission_id);
    }
    const std::set<int64_t> want = c.only ? std::set<int64_t>{c.only} : std::set<int64_t>{841, 842};
    EXPECT_EQ(seen, want);
  }
}

}  // namespace
