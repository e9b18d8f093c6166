// The hero's run counters: the money account, levels from the experience table, and the
// counters that raise bounty events.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "game/core/event_bus.h"

using namespace combat_test;

namespace {

class RoundDataTest : public CombatFixture {
 protected:
  // Level 1 at 0, level 2 at 10, level 3 at 25.
  CfgTable exp_table() {
    CfgTable t;
    t.name = "exp";
    t.key_kind = KeyKind::integer;
    t.data.assign(RowKey(1), std::make_shared<Json>(Json{{"level", 1}, {"exp", 0.0}}));
    t.data.assign(RowKey(2), std::make_shared<Json>(Json{{"level", 2}, {"exp", 10.0}}));
    t.data.assign(RowKey(3), std::make_shared<Json>(Json{{"level", 3}, {"exp", 25.0}}));
    return t;
  }
};

TEST_F(RoundDataTest, StartsWithEveryCounterInItsFixedOrder) {
  C_RoundData rd;
  const Json& d = rd.round_data_dic();
  std::vector<std::string> first;
  // Only the first nine keys are pinned by position. The total of 55 checked below is what catches
  // a counter added or removed further down the list.
  for (auto it = d.begin(); it != d.end() && first.size() < 9; ++it) first.push_back(it.key());
  EXPECT_EQ(first, (std::vector<std::string>{"money", "exp", "passed_stage", "gate_id", "next_gate_list",
                                             "shop_discount", "difficulty", "chapter", "max_stage"}));
  EXPECT_EQ(d["max_stage"], 20);
  EXPECT_EQ(d["shop_discount"], 100);
  EXPECT_TRUE(d["begger_buff"].is_object());
  EXPECT_EQ(d.size(), 55u);
  // An unknown name answers with an empty object, neither null nor a throw, so getting a value
  // back is no proof that the counter exists.
  EXPECT_TRUE(rd.get_type_v("no_such_counter").is_object());
  EXPECT_TRUE(rd.get_type_v("no_such_counter").empty());
}

TEST_F(RoundDataTest, MoneyCountsGainsAndSpendingAndNeverGoesNegative) {
  struct Case {
    double start, add;
    double money, gained, spent;
  } cases[] = {
      {30, -50, 0, 0, 50},
      {30, 0, 30, 0, 0},
      {30, 12, 42, 12, 0},
  };
  // Taking 50 from 30 stops the balance at 0, yet the spending counter takes the full 50, not the
  // 30 that was there. An amount of 0 touches neither counter.
  for (const Case& c : cases) {
    C_RoundData rd;
    // Setting the balance directly is not a gain: 30 set and 12 added leaves 42 in the account but
    // only 12 in money_add.
    rd.set_type_v("money", c.start);
    rd.add_money(c.add);
    EXPECT_EQ(rd.money(), c.money) << c.add;
    EXPECT_EQ(rd.get_number("money_add"), c.gained);
    EXPECT_EQ(rd.get_number("money_cost"), c.spent);
  }
  C_RoundData rd;
  rd.add_money(30);
  // A deduction is all or nothing: 40 from 30 is refused and the balance stays 30, while exactly
  // 30 is allowed and leaves 0.
  EXPECT_FALSE(rd.cost_money(40)) << "no money";
  EXPECT_EQ(rd.money(), 30);
  EXPECT_TRUE(rd.cost_money(30));
  EXPECT_EQ(rd.money(), 0);
  EXPECT_EQ(rd.get_number("money_cost"), 0) << "a plain deduction counts nowhere";
}

TEST_F(RoundDataTest, LevelsComeFromTheExperienceThresholds) {
  CfgTable table = exp_table();
  C_RoundData rd;
  rd.set_exp_table(&table);
  // A threshold belongs to the level it opens: 9.9 is still level 1 and 10 is level 2. Beyond the
  // last row the level stays 3, and below the first it stays 1.
  for (auto [xp, level] : std::vector<std::pair<double, int>>{{9.9, 1}, {10, 2}, {24, 2}, {25, 3}, {1000, 3}, {-1, 1}}) {
    EXPECT_EQ(rd.get_cfg_lv(xp), level) << xp;
  }
  // The result tells whether the level changed: 5 + 15 = 20 passes the threshold of 10, and one
  // more makes 21, which is still short of 25.
  rd.add_exp(5);
  EXPECT_TRUE(rd.add_exp(15));
  EXPECT_EQ(rd.get_level(), 2);
  EXPECT_FALSE(rd.add_exp(1));
}

TEST_F(RoundDataTest, ThreeCountersRaiseTheirBountyEvents) {
  std::vector<std::string> events;
  EventBus& bus = services->event_bus();
  bus.wheel_award.connect([&](int v) { events.push_back(eng::cat("wheel ", v)); });
  bus.begger_award.connect([&](int v) { events.push_back(eng::cat("begger ", v)); });
  bus.hurt_count.connect([&](int v) { events.push_back(eng::cat("hurt ", v)); });
  C_RoundData rd;
  // Each event carries the counter's new total, not the amount added, so 35 and then 5 arrive as
  // 35 and 40. The demon counter is raised too but sends nothing.
  rd.round_type_add("wheel_award_c", 35);
  rd.round_type_add("wheel_award_c", 5);
  rd.round_type_add("demon_award_c", 1);
  rd.round_type_add("begger_award_c", 1);
  rd.round_type_add("hurt_c", 1);
  EXPECT_EQ(events, (std::vector<std::string>{"wheel 35", "wheel 40", "begger 1", "hurt 1"}));
  EXPECT_EQ(rd.get_number("demon_award_c"), 1);
  EXPECT_TRUE(rd.get_type_v("demon_award_c").is_number_integer()) << "whole amounts keep a counter whole";
}

}  // namespace
