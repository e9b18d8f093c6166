// The monster content: every level the spawner can be asked for (chapter 1..5 and the inner
// world, difficulty 1..5, stage 1..20) is playable from the tables alone, stays under the
// alive cap, meets its chapter's bosses, grows across the run and with the difficulty, and
// the bestiary's `first` column says where each monster really first shows up.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/setting.h"
#include "game/tables/row_access.h"
#include "started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kAliveCap = 100;  // the spawner's cap on living monsters
constexpr int kPipeSlots = 4;   // nuclear pipes take one of four edge slots
constexpr int kNuclearPipe = 4, kPipeCover = 8;
constexpr int kPipeOperator = 11061;

Setting& game() {
  static const std::unique_ptr<Setting> s = tables_test::started_setting();
  return *s;
}

const Row& monster(int id) {
  const Row* r = game().monster.row(id);
  EXPECT_NE(r, nullptr) << "monster " << id;
  static const Row empty = Json::object();
  return r ? *r : empty;
}

// One level the spawner can be asked for.
struct Level {
  std::string chapter;  // "1".."5" or "1i"
  int diff = 0;
  int stage = 0;
  const Row* row = nullptr;
  std::string where() const { return "levels" + chapter + std::to_string(diff) + " level " + std::to_string(stage); }
};

std::vector<Level> all_levels() {
  std::vector<Level> out;
  for (const auto& [key, by_diff] : game().category_levels) {
    for (const auto& [d, table] : by_diff) {
      for (int stage = 1; stage <= 20; ++stage) out.push_back({key.str(), d, stage, table.row(stage)});
    }
  }
  return out;
}

// Arrivals of a repeating wave within `time`: at interval, 2 x interval, ...
int arrivals(double interval, double time) { return static_cast<int>(std::floor(time / interval + 1e-9)); }

struct Wave {
  int group = 0;
  double interval = 0;
  bool once = false;
  std::vector<std::int64_t> members;
};

std::vector<Wave> waves(const Row& level) {
  std::vector<Wave> out;
  for (const Json& e : level["config"]) {
    Wave w;
    w.group = static_cast<int>(as_int(e[0]));
    w.interval = as_real(e[1]);
    if (const Row* g = game().group.row(w.group)) {
      w.once = int_of(*g, "once") == 1;
      w.members = ints_of(*g, "list");
    }
    out.push_back(w);
  }
  return out;
}

// Monsters the level sends over its `time` (on a boss level, the fight its escorts are sized for).
int monsters_sent(const Row& level) {
  const double time = real_of(level, "time");
  int n = 0;
  for (const Wave& w : waves(level)) {
    const int times = w.once ? (w.interval < time ? 1 : 0) : arrivals(w.interval, time);
    n += times * static_cast<int>(w.members.size());
  }
  return n;
}

// Hit points of everything but the boss that the level sends, with the spawner's scaling.
double hit_points_sent(const Level& lv) {
  const Row& level = *lv.row;
  const double time = real_of(level, "time"), hp_rate = as_real(level["rate"][0]);
  double sum = 0;
  for (const Wave& w : waves(level)) {
    const int times = w.once ? 1 : arrivals(w.interval, time);
    for (std::int64_t id : w.members) {
      const Row& m = monster(static_cast<int>(id));
      if (text_of(m, "monster_type") == "boss") continue;
      sum += times * (real_of(m, "hp") + real_of(m, "bonus_hp") * (lv.stage - 1)) * hp_rate;
    }
  }
  return sum;
}

std::set<std::int64_t> monsters_of(const Row& level) {
  std::set<std::int64_t> out;
  for (const Wave& w : waves(level)) out.insert(w.members.begin(), w.members.end());
  return out;
}

int chapter_number(const std::string& key) { return key == "1i" ? 1 : std::stoi(key); }

// Where the design puts the bosses (every difficulty alike): chapter key -> stage -> boss.
const std::map<std::string, std::map<int, int>> kBossStages = {
    {"1", {{20, 3101}}}, {"1i", {{20, 31012}}},           {"2", {{10, 3007}, {20, 3201}}},
    {"3", {{20, 3301}}}, {"4", {{10, 3007}, {20, 3201}}}, {"5", {{10, 3007}, {20, 3301}}},
};
// The mid boss that fights beside the waves of a chapter's mid-boss stages.
const std::map<std::string, std::map<int, int>> kMidBossStages = {
    {"1", {{5, 2101}, {10, 2101}, {15, 2101}}},
    {"1i", {{5, 2101}, {10, 2101}, {15, 2101}}},
    {"2", {{5, 2201}, {15, 2201}}},
    {"3", {{5, 2301}, {10, 2301}, {15, 2301}}},
    {"4", {{5, 2101}, {15, 2201}}},
    {"5", {{5, 2201}, {15, 2301}}},
};
const std::set<std::int64_t> kBosses = {3007, 3101, 31012, 3201, 3301};
const std::set<std::int64_t> kMidBosses = {2101, 2201, 2301};
// Summoned by their boss, never sent by a wave.
const std::map<std::int64_t, std::int64_t> kSummonedBy = {{33011, 3301}, {33012, 3301}, {33013, 3301}, {33014, 3301}};

}  // namespace

TEST(MonsterContent, EveryLevelTheSpawnerCanAskForIsPlayable) {
  const std::vector<Level> levels = all_levels();
  ASSERT_EQ(levels.size(), 30u * 20u);
  for (const Level& lv : levels) {
    ASSERT_NE(lv.row, nullptr) << lv.where();
    const Row& row = *lv.row;
    EXPECT_EQ(int_of(row, "level"), lv.stage) << lv.where();
    const double time = real_of(row, "time");
    EXPECT_GT(time, 0) << lv.where();
    ASSERT_EQ(row["rate"].size(), 2u) << lv.where();
    EXPECT_GT(as_real(row["rate"][0]), 0) << lv.where();
    EXPECT_GT(as_real(row["rate"][1]), 0) << lv.where();
    bool repeats = false;
    for (const Wave& w : waves(row)) {
      ASSERT_NE(game().group.row(w.group), nullptr) << lv.where() << ": group " << w.group;
      EXPECT_FALSE(w.members.empty()) << lv.where() << ": group " << w.group;
      EXPECT_GT(w.interval, 0) << lv.where() << ": group " << w.group;
      // A once wave comes one interval after the start, so within the stage.
      if (w.once) {
        EXPECT_LT(w.interval, time) << lv.where() << ": group " << w.group << " never arrives";
      }
      if (!w.once && w.interval <= time) repeats = true;
      for (std::int64_t id : w.members) {
        const Row& m = monster(static_cast<int>(id));
        // The spawner draws one gold value per monster.
        EXPECT_FALSE(ints_of(m, "gold_drop").empty()) << lv.where() << ": monster " << id;
      }
    }
    EXPECT_TRUE(repeats) << lv.where() << ": nothing keeps coming";
    for (const Json& e : row["map_weapon"]) {
      ASSERT_NE(game().weapon_detail.row(as_int(e[0])), nullptr) << lv.where() << ": hazard " << e.dump();
      // The batch size is a draw from [least, greatest].
      EXPECT_GE(as_int(e[2][0]), 1) << lv.where() << ": " << e.dump();
      EXPECT_LE(as_int(e[2][0]), as_int(e[2][1])) << lv.where() << ": " << e.dump();
      EXPECT_GE(as_real(e[1]), 0) << lv.where() << ": " << e.dump();
      EXPECT_GE(as_real(e[3]), 0) << lv.where() << ": " << e.dump();
    }
  }
}

TEST(MonsterContent, NoLevelSendsMoreThanTheAliveCap) {
  int most = 0;
  for (const Level& lv : all_levels()) {
    const int sent = monsters_sent(*lv.row);
    EXPECT_LE(sent, kAliveCap) << lv.where();
    most = std::max(most, sent);
  }
  // The late stages of the hard difficulties do use the room.
  EXPECT_GE(most, 90);
}

TEST(MonsterContent, EveryBossIsMetInItsChapterAndEndsItsStage) {
  for (const Level& lv : all_levels()) {
    const Row& row = *lv.row;
    const auto& bosses = kBossStages.at(lv.chapter);
    const auto boss_at = bosses.find(lv.stage);
    std::vector<std::int64_t> met;
    for (const Wave& w : waves(row)) {
      for (std::int64_t id : w.members) {
        if (text_of(monster(static_cast<int>(id)), "monster_type") != "boss") continue;
        met.push_back(id);
        // A repeating boss wave would bring a second boss after the first one fell.
        EXPECT_TRUE(w.once) << lv.where() << ": boss " << id << " in a repeating wave";
      }
    }
    if (boss_at == bosses.end()) {
      EXPECT_TRUE(met.empty()) << lv.where() << ": a boss outside a boss stage";
    } else {
      EXPECT_EQ(met, std::vector<std::int64_t>{boss_at->second}) << lv.where();
    }
    const auto& mids = kMidBossStages.at(lv.chapter);
    const auto mid_at = mids.find(lv.stage);
    const std::set<std::int64_t> sent = monsters_of(row);
    for (std::int64_t mid : kMidBosses) {
      const bool expected = mid_at != mids.end() && mid_at->second == mid;
      EXPECT_EQ(sent.count(mid) == 1, expected) << lv.where() << ": mid boss " << mid;
    }
  }
  // Every run ends with a boss, and every boss is met somewhere.
  std::set<std::int64_t> met;
  for (const auto& [chapter, stages] : kBossStages) {
    EXPECT_EQ(stages.count(20), 1u) << chapter;
    for (const auto& [stage, boss] : stages) met.insert(boss);
  }
  EXPECT_EQ(met, kBosses);
}

TEST(MonsterContent, BossTypesAreTheBossesAndMidBossesCountAsElites) {
  std::set<std::int64_t> bosses;
  for (const auto& [key, row] : game().monster.data) {
    const std::int64_t id = key.as_int();
    EXPECT_EQ(int_of(*row, "id"), id);
    const std::string type = text_of(*row, "monster_type");
    EXPECT_TRUE(type == "normal" || type == "elite" || type == "boss") << id << " " << type;
    const std::string behavior = text_of(*row, "behavior");
    EXPECT_TRUE(behavior == "increase" || behavior == "stand" || behavior == "default") << id << " " << behavior;
    if (type == "boss") bosses.insert(id);
    EXPECT_GT(real_of(*row, "hp"), 0) << id;
    // A "boss" would make a level without a timer; mid bosses leave the stage to its timer.
    if (kMidBosses.count(id)) {
      EXPECT_EQ(type, "elite") << id;
    }
    if (kBosses.count(id) || kMidBosses.count(id) || kSummonedBy.count(id)) {
      EXPECT_EQ(int_of(*row, "affix"), 0) << id;
    }
    if (kSummonedBy.count(id)) {
      // Machines take their row unscaled: a growth column would promise what never happens.
      EXPECT_EQ(real_of(*row, "bonus_hp"), 0) << id;
      EXPECT_EQ(real_of(*row, "bonus_attack"), 0) << id;
      EXPECT_EQ(real_of(*row, "bonus_speed"), 0) << id;
      // Their speed operations divide by the entry speed.
      EXPECT_GT(real_of(*row, "speed"), 0) << id;
    } else if (type != "boss") {
      // The spawn speed grows per stage; it stays within the top speed up to stage 20.
      EXPECT_LE(real_of(*row, "speed") + 19 * real_of(*row, "bonus_speed"), real_of(*row, "max_speed")) << id;
    }
  }
  EXPECT_EQ(bosses, kBosses);
}

TEST(MonsterContent, BossOverridesMeetTheirBossAtTheirDifficulty) {
  // boss id -> difficulties at which some level sends it
  std::map<std::int64_t, std::set<int>> met;
  for (const Level& lv : all_levels()) {
    for (std::int64_t id : monsters_of(*lv.row)) {
      if (kBosses.count(id)) met[id].insert(lv.diff);
    }
  }
  ASSERT_GT(game().boss_diff.size(), 0u);
  for (const auto& [key, row] : game().boss_diff.data) {
    const std::string k = key.str();
    const auto dash = k.rfind('-');
    ASSERT_NE(dash, std::string::npos) << k;
    const std::int64_t boss = std::stoll(k.substr(0, dash));
    const int diff = std::stoi(k.substr(dash + 1));
    EXPECT_EQ(text_of(monster(static_cast<int>(boss)), "monster_type"), "boss") << k;
    EXPECT_EQ(met[boss].count(diff), 1u) << k << ": the boss is never met at that difficulty";
  }
  // The two bosses that read their overrides meet them at every difficulty.
  for (std::int64_t reader : {3101, 31012}) EXPECT_EQ(met[reader], (std::set<int>{1, 2, 3, 4, 5})) << reader;
}

TEST(MonsterContent, FirstNamesWhereEachMonsterFirstShowsUp) {
  // The lowest (chapter, difficulty) whose levels send the monster; the inner world is its chapter.
  std::map<std::int64_t, std::pair<int, int>> first;
  for (const Level& lv : all_levels()) {
    const std::pair<int, int> at{chapter_number(lv.chapter), lv.diff};
    for (std::int64_t id : monsters_of(*lv.row)) {
      auto it = first.find(id);
      if (it == first.end() || at < it->second) first[id] = at;
    }
  }
  for (const auto& [machine, boss] : kSummonedBy) {
    ASSERT_EQ(first.count(boss), 1u) << boss;
    first[machine] = first[boss];
  }
  std::set<std::int64_t> rows;
  for (const auto& [key, row] : game().monster.data) {
    const std::int64_t id = key.as_int();
    rows.insert(id);
    ASSERT_EQ(first.count(id), 1u) << id << " never shows up";
    const std::string text = text_of(*row, "first");
    const std::string want = std::to_string(first[id].first) + "-" + std::to_string(first[id].second);
    EXPECT_EQ(text, want) << id;
  }
  // And no level sends a monster the bestiary does not list.
  for (const auto& [id, at] : first) EXPECT_EQ(rows.count(id), 1u) << id;
  // Some monsters wait for the harder difficulties.
  EXPECT_EQ(text_of(monster(1108), "first"), "1-2");
  EXPECT_EQ(text_of(monster(1307), "first"), "3-3");
}

TEST(MonsterContent, DifficultyAndStagesMakeTheRunHarder) {
  std::map<std::pair<std::string, int>, std::vector<const Row*>> by_stage;  // (chapter, stage) -> row per diff
  for (const Level& lv : all_levels()) by_stage[{lv.chapter, lv.stage}].push_back(lv.row);
  for (const auto& [at, rows] : by_stage) {
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t d = 1; d < rows.size(); ++d) {
      for (int f = 0; f < 2; ++f) {
        EXPECT_GE(as_real((*rows[d])["rate"][f]), as_real((*rows[d - 1])["rate"][f]))
            << "levels" << at.first << d + 1 << " level " << at.second << " rate " << f;
      }
    }
    EXPECT_GE(as_real((*rows[4])["rate"][0]), 1.5 * as_real((*rows[0])["rate"][0])) << at.first << " " << at.second;
  }
  // Across a run: stages last longer and send more, and the monsters sent carry far more hit points.
  for (const auto& [key, by_diff] : game().category_levels) {
    for (const auto& [d, table] : by_diff) {
      const std::string name = table.name;
      double last_time = 0;
      for (int stage = 1; stage <= 19; ++stage) {
        const Row& row = *table.row(stage);
        if (kBossStages.at(key.str()).count(stage)) continue;
        EXPECT_GE(real_of(row, "time"), last_time) << name << " " << stage;
        last_time = real_of(row, "time");
      }
      const Level first{key.str(), d, 1, table.row(1)}, late{key.str(), d, 19, table.row(19)};
      EXPECT_GE(monsters_sent(*late.row), 4 * monsters_sent(*first.row)) << name;
      EXPECT_GE(hit_points_sent(late), 40 * hit_points_sent(first)) << name;
    }
  }
}

TEST(MonsterContent, NuclearPipesComeWithCoversAndTheirOperator) {
  int with_pipes = 0;
  for (const Level& lv : all_levels()) {
    int pipes = 0, covers = 0;
    for (const Json& e : (*lv.row)["map_weapon"]) {
      const int id = static_cast<int>(as_int(e[0]));
      if (id == kNuclearPipe) {
        // Four edge slots: a later batch could find none free.
        EXPECT_EQ(as_real(e[1]), 0.0) << lv.where();
        pipes += static_cast<int>(as_int(e[2][1]));
        EXPECT_EQ(as_int(e[2][0]), as_int(e[2][1])) << lv.where() << ": a cover for every pipe needs fixed counts";
      }
      if (id == kPipeCover) covers += static_cast<int>(as_int(e[2][1]));
    }
    EXPECT_LE(pipes, kPipeSlots) << lv.where();
    EXPECT_EQ(covers, pipes) << lv.where();
    if (pipes > 0) {
      ++with_pipes;
      EXPECT_EQ(lv.chapter, "1i") << lv.where();
      EXPECT_EQ(monsters_of(*lv.row).count(kPipeOperator), 1u) << lv.where() << ": nobody reopens a plugged pipe";
    }
  }
  EXPECT_GT(with_pipes, 0);
}

TEST(MonsterContent, DifficultyRowsShowTheirLabels) {
  const std::vector<std::string> labels = {"(我还年轻)", "(用力打我)", "(来点对手)", "(超级暴力)", "(复仇者)"};
  ASSERT_EQ(game().difficulty.size(), 5u);
  for (int d = 1; d <= 5; ++d) {
    const Row* row = game().difficulty.row(d);
    ASSERT_NE(row, nullptr) << d;
    const std::vector<std::string> lines = texts_of(*row, "desc");
    ASSERT_GE(lines.size(), 2u) << d;
    EXPECT_LE(lines.size(), 4u) << d;  // the panel has four labels
    EXPECT_NE(lines[0].find(labels[d - 1]), std::string::npos) << d << ": " << lines[0];
  }
}
