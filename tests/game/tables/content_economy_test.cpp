// The economy tables against the draws that read them: for every chapter, difficulty and stage
// a run can reach, the shop, the gate boxes, the bounty board and prizes, the beggar, the demon,
// the wheel and the level-up choices find something to draw, in the pools of that chapter
// as a new career builds them (nothing unlocked). Also the ids and numbers these tables bring
// into the rest of the data: buff families all used, gate characters open where a gate forces
// them, bounties that can end before the run does.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kChapters = 5;
constexpr int kDifficulties = 5;
constexpr int kLastSettled = 19;  // the 20th pass ends the run: no settlement follows it
constexpr int kStartGold = 30;

// The pools of one chapter, as a run of that chapter draws from them.
struct ChapterPools {
  OrderedMap<std::string, RarityPool> drop_pool;
  OrderedMap<std::string, std::vector<std::string>> drop_no_rarity_pool;
};

struct Game {
  Setting s;
  std::map<int, ChapterPools> chapters;
  Game() : s([] { return std::vector<std::string>{}; }) {
    eng::log::set_console(false);
    s.start();
    for (int c = 1; c <= kChapters; ++c) {
      s.enter_chapter(c);
      chapters[c] = {s.drop_pool, s.drop_no_rarity_pool};
    }
    s.reset();
    eng::log::set_console(true);
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

std::size_t pool_size(int chapter, const std::string& drop_id, int rarity) {
  const RarityPool* pool = game().chapters[chapter].drop_pool.find(drop_id);
  const std::vector<WeightedPair>* pairs = pool ? pool->find(rarity) : nullptr;
  return pairs ? pairs->size() : 0;
}

bool has_any_rarity(int chapter, const std::string& drop_id) {
  const RarityPool* pool = game().chapters[chapter].drop_pool.find(drop_id);
  if (!pool) return false;
  for (const auto& [r, pairs] : *pool) {
    if (!pairs.empty()) return true;
  }
  return false;
}

// The row of a stage, or the table's last row when the stage has none (the rule of the shop,
// the gate draw and the bounty offers).
const Row& row_or_last(const CfgTable& t, int stage) {
  if (const Row* r = t.row(stage)) return *r;
  return *t.data.at_index(t.size() - 1).second;
}

// Indexes a weighted draw can return: any entry with a base or a luck weight (luck is at
// least 0 and unbounded), and the first entry when nothing has a base weight (a total of 0
// selects it) or when the draw uses a seeded generator (its integer draw 0 selects it).
std::vector<std::size_t> drawable(const Json& w, const Json& luck, bool seeded = false) {
  std::vector<std::size_t> out;
  bool any_base = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double base = w[i].get<double>();
    const double l = i < luck.size() ? luck[i].get<double>() : 0.0;
    any_base = any_base || base > 0;
    if (base > 0 || l > 0) out.push_back(i);
  }
  if ((seeded || !any_base) && !w.empty() && (out.empty() || out.front() != 0)) out.insert(out.begin(), 0);
  return out;
}

// Collects problems so that one failure names every gap at once.
struct Gaps {
  std::vector<std::string> list;
  template <typename... A>
  void add(const A&... parts) {
    std::ostringstream o;
    (o << ... << parts);
    list.push_back(o.str());
  }
  std::string text() const {
    std::string t;
    for (std::size_t i = 0; i < list.size() && i < 40; ++i) t += "\n  " + list[i];
    if (list.size() > 40) t += "\n  ... and " + std::to_string(list.size() - 40) + " more";
    return t;
  }
};

#define EXPECT_NO_GAPS(g) EXPECT_TRUE((g).list.empty()) << (g).list.size() << " gaps:" << (g).text()

// Rows that a table without fallback needs: every settlement stage.
void expect_stage_rows(const CfgTable& t, int first, int last) {
  for (int s = first; s <= last; ++s) EXPECT_NE(t.row(s), nullptr) << t.name << " has no row for stage " << s;
}

// ---------------------------------------------------------------------------------------
// Item draws
// ---------------------------------------------------------------------------------------

// A draw of rarity-weighted groups: (group weights, their luck, drop ids, rarity weights, their
// luck). `least` is how many items a list must hold (the shop takes three distinct items per
// call); `one_lower` is the demon's repair of a missing rarity.
struct GroupDraw {
  const char* table;
  const char* group_w;
  const char* group_luck;  // nullptr: no luck on the groups
  int least;
  bool seeded;
  bool one_lower;
};

void check_group_draw(const GroupDraw& d, int stage, const Row& row, Gaps& gaps) {
  const Json& ids = row["drop_id_list"];
  const Json& gw = row[d.group_w];
  const Json no_luck = Json::array();
  const Json& gl = d.group_luck ? row[d.group_luck] : no_luck;
  ASSERT_EQ(ids.size(), gw.size()) << d.table << " " << stage;
  ASSERT_EQ(ids.size(), row["drop_w_list"].size()) << d.table << " " << stage;
  ASSERT_EQ(ids.size(), row["lucky_w_list"].size()) << d.table << " " << stage;
  for (std::size_t g : drawable(gw, gl, d.seeded)) {
    const std::string id = ids[g].get<std::string>();
    const Json& rw = row["drop_w_list"][g];
    const Json& rl = row["lucky_w_list"][g];
    ASSERT_EQ(rw.size(), rl.size()) << d.table << " " << stage << " " << id;
    for (std::size_t j : drawable(rw, rl, d.seeded)) {
      const int rarity = static_cast<int>(j) + 1;
      for (int c = 1; c <= kChapters; ++c) {
        std::size_t n = pool_size(c, id, rarity);
        if (n == 0 && d.one_lower) n = pool_size(c, id, rarity - 1);
        if (n < static_cast<std::size_t>(d.least)) {
          gaps.add(d.table, " stage ", stage, ": ", id, " rarity ", rarity, " holds ", n, " items in chapter ", c,
                   " (needs ", d.least, ")");
        }
      }
    }
  }
}

TEST(EconomyDraws, ShopOffersFindItemsInEveryChapterAndStage) {
  const Setting& s = game().s;
  Gaps gaps;
  const GroupDraw shop{"refresh", "w_list", "base_lucky_w_list", 3, false, false};
  for (int stage = 1; stage <= kLastSettled; ++stage) check_group_draw(shop, stage, row_or_last(s.refresh, stage), gaps);
  EXPECT_NO_GAPS(gaps);
}

TEST(EconomyDraws, BeggarAndDemonFindItemsInEveryChapterAndStage) {
  const Setting& s = game().s;
  // Neither table has a fallback row: the beggar and the demon read the row of the settlement.
  expect_stage_rows(s.begger, 1, kLastSettled);
  expect_stage_rows(s.demon, 1, kLastSettled);
  Gaps gaps;
  // The beggar draws group, rarity and item with his saved generator, whose draw 0 takes the
  // first entry even at weight 0; he has no repair for a missing rarity.
  const GroupDraw beggar{"begger", "drop_pool_w_list", nullptr, 1, true, false};
  const GroupDraw demon{"demon", "drop_pool_w_list", nullptr, 1, false, true};
  for (int stage = 1; stage <= kLastSettled; ++stage) {
    if (const Row* r = s.begger.row(stage)) check_group_draw(beggar, stage, *r, gaps);
    if (const Row* r = s.demon.row(stage)) check_group_draw(demon, stage, *r, gaps);
  }
  EXPECT_NO_GAPS(gaps);
}

TEST(EconomyDraws, GateBoxesHaveRulesAndPoolsWhereverTheyDrop) {
  const Setting& s = game().s;
  // The stage drop rule has no fallback; the first stage has no gate.
  expect_stage_rows(s.base_gate_stage_drop_rule, 2, kLastSettled);
  Gaps gaps;
  for (const auto& [key, row] : s.gate_info.data) {
    const std::string drop = (*row)["drop_id"].get<std::string>();
    EXPECT_FALSE((*row)["shop_discount"].empty()) << "gate " << key.str() << ": entering draws one discount";
    if (drop.empty()) continue;
    const Json& counts = (*row)["drop_count_array"];
    EXPECT_FALSE(counts.empty()) << key.str();
    EXPECT_EQ(counts.size(), (*row)["count_w_list"].size()) << key.str();
    EXPECT_EQ(counts.size(), (*row)["count_lucky_w_list"].size()) << key.str();
    const std::string n = std::to_string((*row)["drop_rule_idx"].get<int>());
    for (int stage = 2; stage <= kLastSettled; ++stage) {
      const Row* rule = s.base_gate_stage_drop_rule.row(stage);
      if (!rule) continue;
      ASSERT_TRUE(rule->contains("w_list" + n)) << key.str();
      EXPECT_EQ((*rule)["w_list" + n].size(), 6u) << "stage " << stage << ": weights of rarities 1 to 6";
      EXPECT_FALSE(drawable((*rule)["w_list" + n], (*rule)["lucky_w_list" + n]).empty());
    }
    // A drawn rarity that the pool lacks is replaced by one it has: only an empty pool fails.
    for (int c = 1; c <= kChapters; ++c) {
      if (!has_any_rarity(c, drop)) gaps.add("gate ", key.str(), ": box pool ", drop, " is empty in chapter ", c);
    }
  }
  EXPECT_NO_GAPS(gaps);
}

// ---------------------------------------------------------------------------------------
// Gates
// ---------------------------------------------------------------------------------------

TEST(EconomyGates, EverySettlementOffersThreeGatesAndForcedCharactersAreOpen) {
  const Setting& s = game().s;
  const std::map<std::string, const CfgTable*> npc_table = {
      {"gambler", &s.mission_pool}, {"begger", &s.begger}, {"demon", &s.demon}, {"wheel", &s.wheel}};
  for (int stage = 1; stage <= kLastSettled; ++stage) {
    const Row& rule = row_or_last(s.random_rule, stage);
    const Json& ids = rule["gate_id_list"];
    ASSERT_EQ(ids.size(), rule["w_list"].size());
    ASSERT_EQ(ids.size(), rule["lucky_w_list"].size());
    std::set<std::int64_t> distinct;
    int weighted = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      distinct.insert(ids[i].get<std::int64_t>());
      weighted += rule["w_list"][i].get<double>() > 0;
      const Row* g = s.gate_info.row(ids[i].get<std::int64_t>());
      ASSERT_NE(g, nullptr);
      const std::string npc = (*g)["npc"].get<std::string>();
      if (npc.empty()) continue;
      // The gate governs the next stage, whose settlement decides who comes.
      ASSERT_TRUE(npc_table.count(npc)) << npc;
      const Row* next = npc_table.at(npc)->row(stage + 1);
      ASSERT_NE(next, nullptr) << "gate " << ids[i] << " at stage " << stage;
      for (int d = 0; d < kDifficulties; ++d) {
        EXPECT_TRUE((*next)["diffc_stage"][d].get<bool>())
            << "gate " << ids[i] << " offered at stage " << stage << " leads to a closed " << npc << " on difficulty "
            << d + 1;
      }
    }
    EXPECT_GE(distinct.size(), 3u) << "stage " << stage << ": three different gates";
    EXPECT_GE(weighted, 3) << "stage " << stage << ": three gates with a weight of their own";
  }
}

TEST(EconomyGates, GateKindsMatchTheirBuffs) {
  const Setting& s = game().s;
  std::set<std::string> used;
  for (const auto& [key, row] : s.gate_info.data) {
    const std::string kind = (*row)["buff_type"].get<std::string>();
    const Json& buffs = (*row)["buffs"];
    EXPECT_EQ(kind.empty(), buffs.empty()) << "gate " << key.str();
    for (const Json& b : buffs) {
      const Row* buff = s.buff.row(b.get<std::string>());
      ASSERT_NE(buff, nullptr) << b;
      used.insert(b.get<std::string>());
      // A gate of kind "r" fires its rows' handlers once; "f" and "t" hold them as live buffs.
      if (kind == "r") {
        EXPECT_FALSE((*buff)["fire_func"].get<std::string>().empty()) << b;
      } else {
        EXPECT_FALSE((*buff)["up_func"].get<std::string>().empty()) << b;
      }
    }
  }
  for (const auto& [key, row] : s.buff.data) {
    if (key.str().rfind("b-g-", 0) == 0) {
      EXPECT_TRUE(used.count(key.str())) << key.str() << " is on no gate";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Bounties
// ---------------------------------------------------------------------------------------

const std::set<std::string> kTrackedConditions = {
    "pass_stage",   "kill_normal",     "range_kill_normal", "melee_kill_normal", "poison_kill_normal",
    "refresh_shop", "less_hurt_count", "begger_award",      "demon_award",       "wheel_award"};

TEST(EconomyBounties, EveryOfferDrawsABountyThatCanBePaid) {
  const Setting& s = game().s;
  // Whether the gambler comes has no fallback row.
  expect_stage_rows(s.mission_pool, 1, kLastSettled);
  Gaps gaps;
  for (int stage = 1; stage <= kLastSettled; ++stage) {
    const Row& row = row_or_last(s.mission_pool, stage);
    const std::vector<std::size_t> positions = drawable(row["w_list"], row["lucky_w_list"]);
    for (int d = 1; d <= kDifficulties; ++d) {
      const bool open = row["diffc_stage"][d - 1].get<bool>();
      for (const std::string list : {"pool_id_list", "pool_id_hero_list"}) {
        const Json& pools = row[list + std::to_string(d)];
        ASSERT_EQ(pools.size(), row["w_list"].size()) << stage << " " << list << d;
        for (std::size_t p : positions) {
          const std::string pool = pools[p].get<std::string>();
          const std::vector<std::int64_t>* ids = s.reward_mission_pool.find(pool);
          if (!ids || ids->empty()) {
            gaps.add("stage ", stage, " difficulty ", d, ": pool ", pool, " names no bounty");
            continue;
          }
          for (std::int64_t id : *ids) {
            const Row& b = *s.reward.row(id);
            // Not after the last settlement: the run ends at the 20th pass.
            if (open && stage + b["res_stage"].get<int>() > kLastSettled) {
              gaps.add("bounty ", id, " offered at stage ", stage, " ends after the last settlement");
            }
          }
        }
      }
    }
  }
  EXPECT_NO_GAPS(gaps);
}

TEST(EconomyBounties, RowsAreTrackedAndTheirPrizesExistInEveryChapter) {
  const Setting& s = game().s;
  Gaps gaps;
  for (const auto& [key, row] : s.reward.data) {
    const Row& b = *row;
    const std::string id = key.str();
    EXPECT_EQ(b["mission_id"].get<std::int64_t>(), key.as_int());
    // "kill_elite" (or any other name) opens no record: the cost would be paid for nothing.
    EXPECT_TRUE(kTrackedConditions.count(b["condition_name"].get<std::string>())) << id << " " << b["condition_name"];
    EXPECT_GE(b["res_stage"].get<int>(), 1) << id;
    EXPECT_GT(b["cost"].get<int>(), 0) << id;
    const int rarity = b["rarity"].get<int>();
    EXPECT_TRUE(rarity >= 1 && rarity <= 3) << id;
    EXPECT_EQ(b["desc"].size(), b["desc_v_array"].size()) << id;
    EXPECT_LE(b["desc"].size(), 4u) << id << ": the card has four effect lines";
    if (b["condition_name"] == "pass_stage") {
      EXPECT_EQ(b["condition_v"], b["res_stage"]) << id << ": the tracker shows stages passed out of condition_v";
    }
    const std::string award = b["award_type"].get<std::string>();
    if (award == "money") {
      EXPECT_GT(b["money_add"].get<int>(), b["cost"].get<int>()) << id;
      EXPECT_EQ(b["item_pool"], "") << id;
    } else {
      ASSERT_EQ(award, "item") << id;
      const std::string pool = b["item_pool"].get<std::string>();
      for (int c = 1; c <= kChapters; ++c) {
        const std::vector<std::string>* items = game().chapters[c].drop_no_rarity_pool.find(pool);
        if (!items || items->empty()) gaps.add("bounty ", id, ": prize pool ", pool, " is empty in chapter ", c);
      }
    }
  }
  EXPECT_NO_GAPS(gaps);
}

TEST(EconomyBounties, EveryBountyBuffIsCarriedAndOnTheRightSide) {
  const Setting& s = game().s;
  std::set<std::string> used;
  for (const auto& [key, row] : s.reward.data) {
    for (const char* side : {"buffs_f", "buffs_t"}) {
      for (const Json& b : (*row)[side]) {
        const std::string id = b.get<std::string>();
        used.insert(id);
        // Enemy modifiers (side digit 1) go on monsters; penalties, cuts and the blindness on
        // the hero.
        const bool enemy = id.size() == 10 && id[7] == '1';
        EXPECT_EQ(std::string(side) == "buffs_t", enemy) << "bounty " << key.str() << " lists " << id << " in " << side;
      }
    }
  }
  for (const auto& [key, row] : s.buff.data) {
    if (key.str().rfind("b-r-", 0) == 0) {
      EXPECT_TRUE(used.count(key.str())) << key.str() << " is on no bounty";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Gamble characters
// ---------------------------------------------------------------------------------------

TEST(EconomyCharacters, BeggarDemonAndWheelRowsCanBePlayed) {
  const Setting& s = game().s;
  expect_stage_rows(s.wheel, 1, kLastSettled);
  std::set<std::string> used;
  for (int stage = 1; stage <= kLastSettled; ++stage) {
    if (const Row* r = s.begger.row(stage)) {
      // Three outcomes: the bottle, nothing, an item.
      for (const char* c : {"event_w_list1", "event_w_list2", "event_w_list3", "lottery_sum1", "lottery_sum2",
                            "lottery_sum3", "event_w_lucky"}) {
        EXPECT_EQ((*r)[c].size(), 3u) << "begger " << stage << " " << c;
      }
      EXPECT_EQ((*r)["npc_talk"].size(), 3u);
      EXPECT_FALSE((*r)["disppear_w_list"].empty()) << "begger " << stage << ": the item cap is drawn from it";
      EXPECT_GE((*r)["hit_hp"].get<double>(), 1.0);
      ASSERT_FALSE((*r)["buffs"].empty()) << stage;
      EXPECT_EQ((*r)["buffs"].size(), (*r)["buffs_w_list"].size()) << stage;
      for (const Json& pair : (*r)["buffs"]) used.insert(pair[0].get<std::string>());
      EXPECT_GT((*r)["money_cost2"].get<int>(), 0) << stage;
    }
    if (const Row* r = s.demon.row(stage)) {
      EXPECT_FALSE((*r)["count_w_list"].empty());
      EXPECT_LE((*r)["count_w_list"].size(), 3u) << "demon " << stage << ": three slots";
      ASSERT_FALSE((*r)["buffs"].empty()) << stage;
      EXPECT_EQ((*r)["buffs"].size(), (*r)["buffs_w_list"].size()) << stage;
      for (const Json& b : (*r)["buffs"]) used.insert(b.get<std::string>());
    }
    if (const Row* r = s.wheel.row(stage)) {
      for (int sector = 0; sector < 6; ++sector) {
        const Json& buffs = (*r)["buffs" + std::to_string(sector)];
        ASSERT_FALSE(buffs.empty()) << "wheel " << stage << ": every spin gives a buff";
        EXPECT_EQ(buffs.size(), (*r)["buffs_w_list" + std::to_string(sector)].size());
        for (const Json& b : buffs) used.insert(b.get<std::string>());
      }
      const Json& mc = (*r)["max_count"];
      ASSERT_EQ(mc.size(), 2u);
      EXPECT_GE(mc[0].get<int>(), 1);
      EXPECT_LE(mc[0].get<int>(), mc[1].get<int>());
      // Payouts come as coins of 5; stakes rise from choice 1 to 3.
      int last = 0;
      for (const char* c : {"money_cost1", "money_cost2", "money_cost3"}) {
        const int stake = (*r)[c].get<int>();
        EXPECT_EQ(stake % 10, 0) << "wheel " << stage << " " << c;
        EXPECT_GT(stake, last) << "wheel " << stage << " " << c;
        last = stake;
      }
    }
  }
  for (const auto& [key, row] : s.buff.data) {
    const std::string k = key.str();
    if (k.rfind("b-b-", 0) == 0 || k.rfind("b-d-", 0) == 0 || k.rfind("b-wh-", 0) == 0) {
      EXPECT_TRUE(used.count(k)) << k << " is handed out by no character";
    }
  }
}

TEST(EconomyCharacters, FirstStagesAreAffordableWithTheStartGold) {
  const Setting& s = game().s;
  // After the first stage the hero holds the 30 starting gold and what stage 1 paid: the first
  // bronze bounty and the beggar's poke must be within the starting gold alone.
  EXPECT_LE((*s.begger.row(1))["money_cost2"].get<int>(), kStartGold);
  const Row& offer = row_or_last(s.mission_pool, 1);
  for (int d = 1; d <= kDifficulties; ++d) {
    const std::string bronze = offer["pool_id_list" + std::to_string(d)][0].get<std::string>();
    for (std::int64_t id : *s.reward_mission_pool.find(bronze)) {
      EXPECT_LE((*s.reward.row(id))["cost"].get<int>(), kStartGold) << id;
    }
  }
  for (int stage = 1; stage <= kLastSettled; ++stage) {
    const Row* w = s.wheel.row(stage);
    if (w && (*w)["diffc_stage"][0].get<bool>()) {
      EXPECT_LE((*w)["money_cost1"].get<int>(), kStartGold) << "the first wheel visit";
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------

// The attributes that a level-up card can show; a choice of any other attribute is dropped
// from the offer.
const std::set<std::string> kCardAttrs = {
    "hp",      "max_hp",        "regeneration",  "hp_steal",       "damage_rate", "atk_range",          "speed",
    "atk_speed", "crit_rate",   "crit_dam_rate", "melee_damage",   "ranged_damage", "fire_damage",      "eletric_damage",
    "poison_damage", "water_damage", "def",      "lucky",          "hit_rate",    "dodge",              "exp_rate",
    "money_add", "knockback_distance", "cd",     "weapon_damage"};

TEST(EconomyLevels, EveryLevelDrawsFourDifferentDisplayableChoices) {
  Setting& s = game().s;
  // Distinct attribute names per rarity: a set of four never takes one attribute twice.
  std::map<int, std::set<std::string>> names;
  for (const auto& [rarity, pairs] : s.lv_attr_pool) {
    for (const WeightedPair& p : pairs) {
      const Row& row = *s.choose_attr.row(p.id);
      EXPECT_GT(p.weight, 0) << p.id;
      EXPECT_TRUE(kCardAttrs.count(row["attr_name"].get<std::string>())) << p.id << " has no card";
      names[rarity].insert(row["attr_name"].get<std::string>());
    }
  }
  auto check_rows = [&](const char* when) {
    const int last_level = static_cast<int>(s.level_pool.data.at_index(s.level_pool.size() - 1).first.as_int());
    // Levels below 1 (unspent points granted by a buff) and beyond the last row use the last row.
    for (int level = -2; level <= last_level + 1; ++level) {
      const Row& row = row_or_last(s.level_pool, level);
      ASSERT_EQ(row["w_list"].size(), 5u);
      for (int allowed = 1; allowed <= 5; ++allowed) {
        Json w = Json::array(), l = Json::array();
        for (int j = 0; j < allowed; ++j) {
          w.push_back(row["w_list"][j]);
          l.push_back(row["lucky_w_list"][j]);
        }
        for (std::size_t j : drawable(w, l)) {
          EXPECT_GE(names[static_cast<int>(j) + 1].size(), 4u)
              << when << ": level " << level << " with " << allowed << " rarities draws rarity " << j + 1;
        }
      }
    }
  };
  check_rows("as committed");
  // The hero skill that moves the weights of rarities 3 to 5 onto rarity 2, in every row.
  for (auto& [key, row] : s.level_pool.data) {
    for (const char* col : {"w_list", "lucky_w_list"}) {
      Json& w = (*row)[col];
      for (int r : {3, 4, 5}) {
        w[1] = w[1].get<double>() + w[r - 1].get<double>();
        w[r - 1] = 0.0;
      }
    }
  }
  check_rows("rarities 3 to 5 moved to 2");
  eng::log::set_console(false);
  s.reset();  // the level pool is created afresh
  eng::log::set_console(true);
}

}  // namespace
