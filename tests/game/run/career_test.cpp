// The career bookkeeping of a game over, without a game: runs are made of run counters and
// an attribute record, booked into a record, and the unlock rules of the shipped table are
// walked over it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/save_game.h"
#include "game/core/setting.h"
#include "game/run/save_util.h"
#include "game/tables/row_access.h"
#include "game/tables/started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// The tables are loaded on the first call and shared by all tests in this program; handing them
// out as const keeps one test from changing what the next one reads.
const Setting& tables() {
  static std::unique_ptr<Setting> s = tables_test::started_setting();
  return *s;
}

// One ended run.
struct EndedRun {
  using Counters = std::vector<std::pair<const char*, double>>;
  // The trailing defaults let a case name only what matters to it. They are positional, so a run
  // with attributes but no counters has to pass an empty {} first, and one with fire kills needs
  // both slots filled.
  EndedRun(std::string h, int p, int d, int c, Counters cs = {}, AttrValues as = {}, int fire = 0)
      : hero(std::move(h)), passed(p), diff(d), chapter(c), counters(std::move(cs)), attrs(std::move(as)), fire_kills(fire) {}
  std::string hero;
  // 20 is booked as a victory and anything lower as a defeat, which is why cases use 19 for the
  // closest loss.
  int passed;  // of 20
  int diff;
  int chapter;
  Counters counters;
  AttrValues attrs;
  int fire_kills;
};

// Books one run in two steps whose order matters: the career fields are updated first, then the
// unlock rules are walked over the updated record, so a run can unlock something through its own
// numbers. The unlocks to show land in the round data given as keep; without it they go to the
// local one and vanish with it.
void book(LocalStorage& record, const EndedRun& run, C_RoundData* keep = nullptr) {
  C_RoundData rd;
  rd.set_type_v("passed_stage", run.passed);
  rd.set_type_v("difficulty", run.diff);
  rd.set_type_v("chapter", run.chapter);
  for (const auto& [k, v] : run.counters) rd.set_type_v(k, v);
  // Fire kills are a plain member of the round data, so they cannot travel in the counter list the
  // way poison_k_c does.
  rd.fire_k_c = run.fire_kills;
  C_RoleAttr attr;
  attr.attr.set_by_cfg(run.hero, run.attrs);
  SaveUtil::upgrade_save_data(record, rd, attr);
  SaveUtil::read_cfg_unlock(record, tables(), keep ? keep : &rd);
}

// Stays optional so that a field never set can be told from one that holds 0.
std::optional<double> num(const LocalStorage& r, const char* f) { return r.number(f); }

}  // namespace

// Four runs go through one record. Totals grow with each run, minima move only on victories, and
// maxima differ by field: after the first defeat the kill maximum is already 120, while the money
// and hit point maxima are still unset.
TEST(CareerStatistics, FirstDefeatFirstVictoryAndALaterLowerVictory) {
  struct Step {
    const char* what;
    EndedRun run;
    // Expected after the step: field -> value (none: still unset).
    std::vector<std::pair<const char*, std::optional<double>>> fields;
    // Hero and best difficulty won, compared as the complete list, so a stray entry for a losing
    // hero fails too.
    std::vector<std::pair<std::string, int64_t>> victories;
  };
  // Each step builds on the ones before it. Normal kills total 120 + 300 = 420 after the second
  // run, and the third run's 250 lowers the minimum from 300 but leaves the maximum alone.
  // Inserting or reordering a step changes the values expected after it.
  const std::vector<Step> steps = {
      {"a first defeat with 120 normal kills",
       {"1001", 7, 2, 1, {{"kill_normal", 120}, {"money_add", 900}, {"hp_lose", 35.5}}},
       {{"career_game_over_count", 1},
        {"career_lose_count", 1},
        {"career_victory_count", 0},
        {"career_kill_normal", 120},
        {"career_money_add", 900},
        {"career_hp_lose", 35.5},
        {"full_kill_normal_max", 120},
        {"full_kill_normal_min", std::nullopt},
        {"full_game_money_add_max", std::nullopt},
        {"full_game_money_add_min", std::nullopt},
        {"full_hp_lose_max", std::nullopt},
        {"victory_difficulty", 0}},
       {}},
      {"a first victory at difficulty 3 in chapter 1 with hero 1002",
       {"1002", 20, 3, 1, {{"kill_normal", 300}, {"money_add", 4000}, {"hp_lose", 80}}},
       {{"career_game_over_count", 2},
        {"career_victory_count", 1},
        {"career_lose_count", 1},
        {"career_kill_normal", 420},
        {"victory_difficulty", 3},
        {"victory_chapter", 1},
        {"full_kill_normal_max", 300},
        {"full_kill_normal_min", 300},
        {"full_game_money_add_max", 4000},
        {"full_game_money_add_min", 4000},
        {"full_hp_lose_min", 80}},
       {{"1002", 3}}},
      {"a later victory at difficulty 2 with the same hero changes no best",
       {"1002", 20, 2, 1, {{"kill_normal", 250}, {"money_add", 5000}, {"hp_lose", 20}}},
       {{"career_game_over_count", 3},
        {"career_victory_count", 2},
        {"career_lose_count", 1},
        {"victory_difficulty", 3},
        {"full_kill_normal_max", 300},
        {"full_kill_normal_min", 250},
        {"full_game_money_add_max", 5000},
        {"full_game_money_add_min", 4000},
        {"full_hp_lose_max", 80},
        {"full_hp_lose_min", 20}},
       {{"1002", 3}}},
      {"a run lost at stage 19 moves no minimum",
       {"1002", 19, 5, 1, {{"kill_normal", 10}, {"money_add", 1}, {"hp_lose", 1}}},
       {{"career_lose_count", 2},
        {"full_kill_normal_min", 250},
        {"full_game_money_add_min", 4000},
        {"full_hp_lose_min", 20},
        {"victory_difficulty", 3}},
       {{"1002", 3}}},
  };
  // Declared outside the loop on purpose: the expectations hold only if the record carries over
  // from step to step.
  LocalStorage record;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    book(record, s.run);
    for (const auto& [f, want] : s.fields) EXPECT_EQ(num(record, f), want) << f;
    EXPECT_EQ(record.career_character_victory_dic.entries(), s.victories);
  }
  // Kills per hero over all four runs.
  EXPECT_EQ(record.career_character_kill_normal_dic.get("1001"), 120);
  // 300 + 250 + 10: the kills of the run lost at stage 19 count for the hero as well.
  EXPECT_EQ(record.career_character_kill_normal_dic.get("1002"), 560);
}

// Walks the field table instead of a fixed list, so a newly added career field is covered without
// touching the test.
TEST(CareerStatistics, AFreshRecordHasEveryPerRunRecordUnsetAndTheFirstLevelsOpen) {
  LocalStorage fresh;
  for (const CareerField& f : career_fields()) {
    const bool record = f.kind == CareerKind::max_record || f.kind == CareerKind::min_record;
    // Checks both directions at once: maximum and minimum records must be unset, while fields of
    // other kinds must already have a value.
    EXPECT_EQ(fresh.number(f.name).has_value(), !record) << f.name;
  }
  EXPECT_EQ(fresh.difficulty_unlock, 1);
  EXPECT_EQ(fresh.chapter_unlock, 1);
  // A defeat sets maxima only: every minimum is still unset.
  book(fresh, {"1001", 3, 1, 1, {{"kill_normal", 5}}});
  for (const CareerField& f : career_fields()) {
    if (f.kind == CareerKind::min_record) {
      EXPECT_FALSE(fresh.number(f.name)) << f.name;
    }
  }
}

// The first run is a victory and so sets maximum and minimum together; the second is a defeat and
// may only raise maxima.
TEST(CareerStatistics, AttributeRecordsReadTheAttributeWithItsCompanionAndCap) {
  LocalStorage record;
  // Dodge 80 reads 50 (the cap without extra dodge); luck 10 with +50 % reads 15; a
  // negative end value still sets the maximum of a fresh record.
  book(record, {"1001", 20, 1, 1, {}, {{Attr::dodge, 80}, {Attr::lucky, 10}, {Attr::lucky_rate, 50}, {Attr::def, -4}}});
  EXPECT_EQ(num(record, "full_dodge_max"), 50);
  EXPECT_EQ(num(record, "full_lucky_max"), 15);
  EXPECT_EQ(num(record, "full_lucky_min"), 15);
  // With unset treated as 0, the maximum would stay at 0 here, because -4 is lower; the first
  // value has to be taken as it is.
  EXPECT_EQ(num(record, "full_def_max"), -4);
  // A defeat moves the maxima up but never a minimum down.
  book(record, {"1001", 4, 1, 1, {}, {{Attr::lucky, 30}, {Attr::def, -10}}});
  EXPECT_EQ(num(record, "full_lucky_max"), 30);
  EXPECT_EQ(num(record, "full_def_max"), -4);
  // The lost run ended at -10, below the stored -4, yet the minimum holds because minima are taken
  // from victories.
  EXPECT_EQ(num(record, "full_def_min"), -4);
}

// One win feeds both a running total and a per-run maximum for each status. The fire count comes
// from the member and the poison count from the named counter, and the two must end up booked
// alike.
TEST(CareerStatistics, StatusKillsAreBookedFromTheRunsTransientCounters) {
  LocalStorage record;
  book(record, {"1001", 20, 1, 1, {{"poison_k_c", 7}}, {}, 4});
  EXPECT_EQ(num(record, "career_fire_kill_c"), 4);
  EXPECT_EQ(num(record, "career_poison_kill_c"), 7);
  EXPECT_EQ(num(record, "full_fire_k_c_max"), 4);
  EXPECT_EQ(num(record, "full_poison_k_c_max"), 7);
}

// Each rule just below its threshold is not met, at it is ("at least", whatever the text).
TEST(CareerUnlocks, RulesAreMetAtTheirThresholdNotBelow) {
  // A pair of runs that differ just enough to fall on either side of one rule's threshold.
  struct Case {
    const char* what;
    EndedRun below;
    EndedRun at;
    const char* check;  // "hero <key>", "item <id>" or "difficulty <n>"
  };
  // The pairs cover the different sources a rule can read: end attributes, totals, a sum of two
  // fields (60 + 39 = 99 misses, 60 + 40 = 100 is enough), victories, and the kills of one
  // particular hero.
  const std::vector<Case> cases = {
      {"range 100 opens hero 1002", {"1001", 3, 1, 1, {}, {{Attr::atk_range, 99.99}}},
       {"1001", 3, 1, 1, {}, {{Attr::atk_range, 100}}}, "hero 1002"},
      {"gold bonus 100 opens hero 1003", {"1001", 3, 1, 1, {}, {{Attr::money_add, 99}}},
       {"1001", 3, 1, 1, {}, {{Attr::money_add, 100}}}, "hero 1003"},
      {"poison damage 20 opens hero 1004", {"1001", 3, 1, 1, {}, {{Attr::poison_damage, 19}}},
       {"1001", 3, 1, 1, {}, {{Attr::poison_damage, 20}}}, "hero 1004"},
      {"20000 normal kills (threshold written 20000.0)", {"1001", 3, 1, 1, {{"kill_normal", 19999}}},
       {"1001", 3, 1, 1, {{"kill_normal", 20000}}}, "item t-500001"},
      {"1000 hit points lost", {"1001", 3, 1, 1, {{"hp_lose", 999.5}}}, {"1001", 3, 1, 1, {{"hp_lose", 1000}}},
       "item e-300151"},
      {"rarity 5 and 6 purchases are summed to 100", {"1001", 3, 1, 1, {{"shop_buy_5", 60}, {"shop_buy_6", 39}}},
       {"1001", 3, 1, 1, {{"shop_buy_5", 60}, {"shop_buy_6", 40}}}, "item t-500023"},
      {"hero 1002 winning difficulty 1", {"1002", 19, 1, 1}, {"1002", 20, 1, 1}, "item e-302051"},
      {"a win at difficulty 1 opens difficulty 2", {"1001", 19, 1, 1}, {"1001", 20, 1, 1}, "difficulty 2"},
      {"hero 1004 with 20000 normal kills", {"1004", 3, 1, 1, {{"kill_normal", 19999}}},
       {"1004", 3, 1, 1, {{"kill_normal", 20000}}}, "item t-500008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Splits the check text at its first space, so "item t-500001" asks for the id t-500001.
    // Whatever starts with neither hero nor item is read as a difficulty and must end in a number.
    auto granted = [&](const LocalStorage& r) {
      const std::string check = c.check;
      const std::string id = check.substr(check.find(' ') + 1);
      if (check.rfind("hero", 0) == 0) return r.is_hero_unlocked(id);
      if (check.rfind("item", 0) == 0) return r.is_item_unlocked(id);
      // The record keeps only the highest open level, so a higher one also counts as having opened
      // this one.
      return r.difficulty_unlock >= std::stoi(id);
    };
    // Each side gets its own record. Totals add up across runs, so booking both into one would
    // test 19999 + 20000 kills and no longer the threshold itself.
    LocalStorage below;
    book(below, c.below);
    EXPECT_FALSE(granted(below));
    LocalStorage at;
    book(at, c.at);
    EXPECT_TRUE(granted(at));
  }
}

// A win at 3 opens 4. Four rules are marked done in this one pass, but the list for the player
// holds a single record.
TEST(CareerUnlocks, AFirstWinAtThreeGrantsTheDifficultyRulesInKeyOrderAndShowsOnlyTheItem) {
  LocalStorage record;
  C_RoundData rd;
  book(record, {"1001", 20, 3, 1}, &rd);
  EXPECT_EQ(record.difficulty_unlock, 4);
  // Compared as a vector, so the order in which the rules were granted is checked along with their
  // ids.
  EXPECT_EQ(record.career_done, (std::vector<int64_t>{14, 15, 16, 17}));
  // Must be an ASSERT, since the next line indexes the first element.
  ASSERT_EQ(rd.round_unlock_list->size(), 1u);
  const Json& shown = (*rd.round_unlock_list)[0];
  EXPECT_EQ(shown["id"], "t-500002");
  EXPECT_EQ(shown["cfg"]["item_id"], "t-500002");
  // Read from the item table, so a change of the item's rarity there does not break the test.
  EXPECT_EQ(shown["rarity"], tables().item_cfg.find("t-500002")->rarity);
}

// Two runs pass the same range rule. Each has its own round data, so the second list shows only
// what the second run brought.
TEST(CareerUnlocks, AGrantedRuleIsSkippedLaterAndAHeroRecordHidesTheSkillText) {
  LocalStorage record;
  C_RoundData first;
  book(record, {"1001", 3, 1, 1, {}, {{Attr::atk_range, 150}}}, &first);
  ASSERT_EQ(first.round_unlock_list->size(), 1u);
  const Json& hero = (*first.round_unlock_list)[0];
  EXPECT_EQ(hero["id"], "1002");
  EXPECT_EQ(hero["rarity"], 1);
  EXPECT_EQ(hero["res"], "unlock_1002");
  EXPECT_EQ(hero["cfg"]["desc"], "");
  EXPECT_EQ(hero["cfg"]["name"], "蕉李广");
  // A lost run can unlock too; the same rule is not granted again however far it is passed.
  C_RoundData second;
  book(record, {"1001", 3, 1, 1, {}, {{Attr::atk_range, 300}}}, &second);
  // The list is reached through a pointer even when nothing was granted, so it has to exist after
  // such a run too.
  EXPECT_TRUE(second.round_unlock_list->empty());
  // One entry, not two: a second grant would show up here and in the list of done rules.
  EXPECT_EQ(record.character_unlock, (std::vector<std::string>{"1002"}));
  EXPECT_EQ(record.career_done, (std::vector<int64_t>{3}));
}

// A condition such as "1002-5" pairs a hero with a victory level. Winning at 4 satisfies level 1
// but not 5; the second win raises the same hero's level to 5 and opens the remaining item.
TEST(CareerUnlocks, HeroConditionsAskForTheHerosOwnVictoryLevel) {
  LocalStorage record;
  book(record, {"1002", 20, 4, 1});
  EXPECT_FALSE(record.is_item_unlocked("e-300751"));  // "1002-5"
  EXPECT_TRUE(record.is_item_unlocked("e-302051"));   // "1002-1"
  EXPECT_FALSE(record.is_item_unlocked("t-300014"));  // another hero's
  book(record, {"1002", 20, 5, 1});
  EXPECT_TRUE(record.is_item_unlocked("e-300751"));
}

// A text that does not start with a digit gives no threshold at all, rather than 0, which many
// fields would meet at once.
TEST(CareerUnlocks, ThresholdTextsAndBadRules) {
  EXPECT_EQ(SaveUtil::threshold("20000.0"), 20000);
  EXPECT_EQ(SaveUtil::threshold("100"), 100);
  EXPECT_EQ(SaveUtil::threshold("x1"), std::nullopt);
  EXPECT_EQ(SaveUtil::threshold(".5"), std::nullopt);
  LocalStorage record;
  record.add("career_kill_normal", 10);
  // Builds a rule row like those of the table. The braces around an event name make a one-element
  // array, as a rule may name several fields.
  auto rule = [](Json events, const char* condition) {
    return Json{{"career_id", 99}, {"unlock_event_type", std::move(events)}, {"unlock_condition", condition}};
  };
  EXPECT_TRUE(SaveUtil::rule_met(record, rule({"career_kill_normal"}, "10")));
  // Threshold 0 is chosen deliberately: a missing field read as 0 would meet the rule. The unset
  // record below is tested with 0 for the same reason.
  EXPECT_FALSE(SaveUtil::rule_met(record, rule({"no_such_field"}, "0")));
  EXPECT_FALSE(SaveUtil::rule_met(record, rule({"character_unlock"}, "1002")));
  EXPECT_FALSE(SaveUtil::rule_met(record, rule({"character_unlock"}, "1002-1")));  // no entry
  EXPECT_FALSE(SaveUtil::rule_met(record, rule({"full_speed_max"}, "0")));          // unset record
  // An unknown kind of unlock changes nothing and shows nothing.
  const LocalStorage before = record;
  EXPECT_FALSE(SaveUtil::unlock(record, tables(), "wand", "1"));
  EXPECT_FALSE(SaveUtil::unlock(record, tables(), "difficulty", "9"));
  // Comparing the whole record catches a side effect in any field, not just in the unlock lists.
  EXPECT_EQ(record, before);
}

// The searched word means "more than". A hint using it would mislead the player, because reaching
// the exact number is already enough.
TEST(CareerUnlocks, NoHintSaysMoreThanSinceEveryRuleIsAtLeast) {
  for (const auto& [key, row] : tables().unlock_info.data) {
    EXPECT_EQ(text_of(*row, "desc").find("超过"), std::string::npos) << key.str();
  }
  for (const auto& [key, row] : tables().character.data) {
    EXPECT_EQ(text_of(*row, "unlock_desc").find("超过"), std::string::npos) << key.str();
  }
}
