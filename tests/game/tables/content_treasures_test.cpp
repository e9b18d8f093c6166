// The treasure rows against the rest of the data: every treasure buff row is worn by its
// treasure or cast by one, wear limits stop at the copies that act, descriptions quote the
// numbers the rows use, unlocks and start items name rows that can be had, selling never pays
// more than buying, hero preferences reach the skill trinkets, and every drawer that hands out
// items (kill drops, shop, gate boxes, beggar, demon, bounties) finds something at every
// chapter, stage and rarity it can ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/setting.h"
#include "started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// A registry with an empty career: hidden items stay out of the pools, the worst case of every
// draw.
Setting& game() {
  static const std::unique_ptr<Setting> s = [] {
    eng::log::set_console(false);  // every pool build prints its level count
    auto made = tables_test::started_setting();
    eng::log::set_console(true);
    return made;
  }();
  return *s;
}

void enter(Setting& s, int chapter) {
  eng::log::set_console(false);
  s.enter_chapter(chapter);
  eng::log::set_console(true);
}

// Back to the all-chapter pools that the shared registry starts with.
void reset(Setting& s) { enter(s, 0); }

std::vector<std::string> texts(const Json& v) {
  std::vector<std::string> out;
  for (const Json& e : v) out.push_back(e.get<std::string>());
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Skill trinkets of heroes the hero table does not ship: hidden, and no rule unlocks them.
const std::map<std::string, std::string> kShelved = {
    {"t-300039", "1006"}, {"t-300040", "1005"}, {"t-300041", "1007"}, {"t-300042", "1008"},
    {"t-500006", "1005"}, {"t-500007", "1006"}, {"t-500011", "1008"},
};

// Treasures whose rows strengthen one hero's own skill, and that hero.
const std::map<std::string, std::string> kSkillTrinkets = {
    {"t-300043", "1002"}, {"t-500010", "1002"}, {"t-500012", "1003"}, {"t-300038", "1004"}, {"t-500008", "1004"},
};

const char* kCounterAttrs[] = {"reward_accept_no_buff_count", "demon_no_buff_count", "begger_no_buff_count",
                               "begger_must_drop_count",      "wheel_free_count",    "wheel_lucky_count"};

// Every buff id that a treasure buff row casts through its arguments.
std::set<std::string> cast_rows(const Setting& s) {
  std::set<std::string> out;
  std::function<void(const Json&)> walk = [&](const Json& j) {
    if (j.is_string()) {
      const std::string t = j.get<std::string>();
      if (t.rfind("b-t-", 0) == 0) out.insert(t);
    } else if (j.is_structured()) {
      for (const Json& e : j) walk(e);
    }
  };
  for (const auto& [key, row] : s.buff.data) {
    if (key.str().rfind("b-t-", 0) != 0) continue;
    for (const char* col : {"up_func_args", "fire_func_args", "down_func_args"}) walk((*row)[col]);
  }
  out.insert("b-t-3000440");  // spread by the slow follower's area, which no row names
  return out;
}

std::vector<std::string> unlocked_treasures(const Setting& s) {
  std::vector<std::string> out;
  for (const auto& [key, row] : s.unlock_info.data) {
    const std::string id = (*row)["unlock_item_id"];
    if ((*row)["unlock_item_type"] == "item" && id.rfind("t-", 0) == 0) out.push_back(id);
  }
  return out;
}

TEST(TreasureRows, KeysRaritiesAndOwnership) {
  const Setting& s = game();
  ASSERT_GT(s.treasure.size(), 90u);
  for (const auto& [rk, ptr] : s.treasure.data) {
    const std::string key = rk.str();
    const Json& row = *ptr;
    SCOPED_TRACE(key);
    ASSERT_TRUE(std::regex_match(key, std::regex("t-[1-6][0-9]{5}")));
    EXPECT_EQ(row["id"], "\"" + key + "\"");
    EXPECT_EQ(row["treasure_id"], key);
    EXPECT_EQ(row["rarity"], key[2] - '0') << "the first digit of the key is the rarity";
    EXPECT_EQ(row["icon_res"], key);
    EXPECT_FALSE(row["name"].get<std::string>().empty());
    EXPECT_TRUE(!row["buffs"].empty() || !row["attr"].empty()) << "a treasure that does nothing";
    // A treasure's rows are its own: "b-" + its key, or that and one more digit.
    for (const std::string& b : texts(row["buffs"])) {
      EXPECT_TRUE(b == "b-" + key || (b.size() == key.size() + 3 && b.rfind("b-" + key, 0) == 0)) << b;
    }
    EXPECT_EQ(row["item_type_array"].size(), row["item_type_array_w"].size());
    EXPECT_GE(row["w_max"].get<int>(), 100);
  }
}

TEST(TreasureRows, EveryTreasureBuffRowIsWornByItsTreasureOrCastByOne) {
  const Setting& s = game();
  const std::set<std::string> cast = cast_rows(s);
  std::map<std::string, std::string> worn_by;
  for (const auto& [rk, ptr] : s.treasure.data) {
    for (const std::string& b : texts((*ptr)["buffs"])) {
      EXPECT_FALSE(cast.count(b)) << rk.str() << " lists " << b << ", which another row casts at run time";
      EXPECT_TRUE(worn_by.emplace(b, rk.str()).second) << b << " listed by " << worn_by[b] << " and " << rk.str();
    }
  }
  int rows = 0;
  for (const auto& [bk, ptr] : s.buff.data) {
    const std::string b = bk.str();
    if (b.rfind("b-t-", 0) != 0) continue;
    ++rows;
    EXPECT_TRUE(worn_by.count(b) || cast.count(b)) << b << " belongs to no treasure";
  }
  EXPECT_EQ(rows, 102);
  EXPECT_EQ(cast.size(), 7u);
}

TEST(TreasureRows, WearLimitsStopAtTheCopiesThatAct) {
  const Setting& s = game();
  for (const auto& [rk, ptr] : s.treasure.data) {
    const Json& row = *ptr;
    SCOPED_TRACE(rk.str());
    const int wear = row["wear_limit"];
    EXPECT_GE(wear, 0);
    int acting = 0;  // the copies that act, when a row caps them
    for (const std::string& b : texts(row["buffs"])) {
      const int cap = (*s.buff.row(b))["max_layer"];
      if (cap > 0 && cap < 99) acting = acting ? std::min(acting, cap) : cap;
    }
    if (acting) {
      EXPECT_GT(wear, 0) << "copies past " << acting << " do nothing, so the offers must stop";
      EXPECT_LE(wear, acting);
    }
    // An upper or lower attribute lock does its work once.
    for (const std::string& b : texts(row["buffs"])) {
      const std::string up = (*s.buff.row(b))["up_func"];
      if (up == "lock_max_attr" || up == "lock_min_attr") {
        EXPECT_EQ(wear, 1);
      }
    }
  }
}

// Numbers a row's description may quote: the attributes, and every number of its buff rows and
// of the rows it casts (companions share the key prefix), also as percentages.
std::set<long> numbers_of(const Setting& s, const std::string& key, const Json& row) {
  std::set<long> out;
  auto add = [&](double v) {
    out.insert(std::lround(std::abs(v) * 1000));
    out.insert(std::lround(std::abs(v) * 100 * 1000));
  };
  std::function<void(const Json&)> walk = [&](const Json& j) {
    if (j.is_number()) add(j.get<double>());
    if (j.is_structured()) {
      for (const Json& e : j) walk(e);
    }
  };
  walk(row["attr"]);
  for (const auto& [bk, b] : s.buff.data) {
    if (bk.str().rfind("b-" + key, 0) != 0) continue;
    for (const char* col :
         {"alive_time", "cd", "prob", "max_layer", "up_func_args", "fire_func_args", "down_func_args", "param"}) {
      walk((*b)[col]);
    }
  }
  return out;
}

TEST(TreasureRows, DescriptionsQuoteTheNumbersTheRowsUse) {
  const Setting& s = game();
  // Rules of other systems that a description states: the wheel's fixed luck of a lucky spin.
  const std::map<std::string, std::set<long>> kRuleNumbers = {{"t-300102", {100 * 1000}}};
  const std::regex number("[0-9]+(\\.[0-9]+)?");
  for (const auto& [rk, ptr] : s.treasure.data) {
    const std::string key = rk.str();
    const std::string desc = (*ptr)["desc"];
    SCOPED_TRACE(key + " " + desc);
    EXPECT_FALSE(desc.empty());
    std::set<long> allowed = numbers_of(s, key, *ptr);
    if (auto it = kRuleNumbers.find(key); it != kRuleNumbers.end())
      allowed.insert(it->second.begin(), it->second.end());
    for (std::sregex_iterator m(desc.begin(), desc.end(), number), end; m != end; ++m) {
      const long v = std::lround(std::stod(m->str()) * 1000);
      EXPECT_TRUE(allowed.count(v)) << "the text says " << m->str() << ", which no column of the row holds";
    }
  }
}

TEST(TreasureRows, HiddenRowsAreTheUnlockedOnesAndTheShelvedSkillTrinkets) {
  Setting& s = game();
  const std::vector<std::string> unlocked = unlocked_treasures(s);
  EXPECT_EQ(unlocked.size(), 13u);
  for (const auto& [rk, ptr] : s.treasure.data) {
    const std::string key = rk.str();
    const bool hidden = (*ptr)["hide"] == 1;
    EXPECT_EQ(hidden, contains(unlocked, key) || kShelved.count(key)) << key;
  }
  for (const auto& [t, hero] : kShelved) {
    EXPECT_EQ(s.character.row(hero), nullptr) << t << " waits for hero " << hero;
    EXPECT_FALSE(contains(unlocked, t)) << t;
  }
  // An unlocked treasure joins the treasure pool of every chapter it lists at the next run start.
  Setting with([unlocked] { return unlocked; });
  for (int chapter = 1; chapter <= 5; ++chapter) {
    enter(with, chapter);
    const std::vector<std::string>* d2 = with.drop_no_rarity_pool.find("d-2");
    ASSERT_NE(d2, nullptr);
    for (const std::string& t : unlocked) {
      const Json& chapters = (*s.treasure.row(t))["chapter"];
      const bool listed = std::find(chapters.begin(), chapters.end(), chapter) != chapters.end();
      EXPECT_EQ(contains(*d2, t), listed) << t << " in chapter " << chapter;
    }
  }
}

TEST(TreasureRows, StartTreasuresAreShownRows) {
  const Setting& s = game();
  int named = 0;
  for (const auto& [hk, hero] : s.character.data) {
    for (const std::string& t : texts((*hero)["treasures"])) {
      ++named;
      const Row* row = s.treasure.row(t);
      ASSERT_NE(row, nullptr) << t;
      EXPECT_EQ((*row)["hide"], 0) << t;
    }
  }
  EXPECT_EQ(named, 1);  // hero 1004's poison needle
}

TEST(TreasureRows, EveryCounterIsCarriedByAShownTreasureOfEveryChapter) {
  Setting& s = game();
  for (int chapter = 1; chapter <= 5; ++chapter) {
    enter(s, chapter);
    const std::vector<std::string>& d2 = *s.drop_no_rarity_pool.find("d-2");
    for (const char* counter : kCounterAttrs) {
      bool found = false;
      for (const std::string& id : d2) {
        const Row* row = s.treasure.row(id);
        if (row && (*row)["attr"].contains(counter) && (*row)["attr"][counter].get<double>() >= 1) found = true;
      }
      EXPECT_TRUE(found) << counter << " in chapter " << chapter;
    }
  }
  reset(s);
}

// The cheapest a treasure can be bought for: the lowest offer draw (0.8) after stage 1, the
// lowest gate discount, and every cut of `shop_price_rate` that the treasures allow together.
// The free purchase of the coupon trinket is a designed windfall and is left out.
TEST(TreasurePrices, SellingNeverPaysMoreThanTheCheapestPurchase) {
  const Setting& s = game();
  double discount = 100;
  for (const auto& [gk, gate] : s.gate_info.data) {
    for (const Json& d : (*gate)["shop_discount"]) discount = std::min(discount, d.get<double>());
  }
  double rate = 100;
  for (const auto& [rk, ptr] : s.treasure.data) {
    const Json& row = *ptr;
    const int wear = row["wear_limit"];
    if (row["attr"].contains("shop_price_rate") && row["attr"]["shop_price_rate"].get<double>() < 0) {
      ASSERT_GT(wear, 0) << rk.str() << " would make the shop free";
      rate += wear * row["attr"]["shop_price_rate"].get<double>();
    }
    for (const std::string& b : texts(row["buffs"])) {
      const Row& buff = *s.buff.row(b);
      if (buff["up_func"] != "set_attr" || buff["up_func_args"]["attrName"] != "shop_price_rate") continue;
      const int cap = buff["max_layer"];
      const int copies = cap > 0 && (wear == 0 || cap < wear) ? cap : wear;
      ASSERT_GT(copies, 0) << b << " would make the shop free";
      rate += copies * buff["up_func_args"]["attrValue"].get<double>();
    }
  }
  EXPECT_LT(rate, 100) << "the treasures do cut the price";
  EXPECT_GT(rate, 50);
  int previous_min = 0;
  for (int rarity = 1; rarity <= 6; ++rarity) {
    int min_price = 1 << 30;
    for (const auto& [rk, ptr] : s.treasure.data) {
      const Json& row = *ptr;
      if (row["rarity"] != rarity) continue;
      const int price = row["price"];
      const double sell = row["sell_price"];
      const double offer = std::floor(price * 0.8 * discount / 100);
      const double charged = std::floor(rate * offer / 100);
      EXPECT_GT(sell, 0) << rk.str();
      EXPECT_LE(sell, charged) << rk.str() << " sells for more than it can cost";
      min_price = std::min(min_price, price);
    }
    EXPECT_GT(min_price, previous_min) << "the cheapest rarity " << rarity << " treasure";
    previous_min = min_price;
  }
}

TEST(TreasurePrefs, EveryTagIsWeightedAndSkillTrinketsLeanTowardTheirHero) {
  Setting& s = game();
  std::set<std::string> weighted;
  for (const auto& [hk, hero] : s.character.data) {
    for (const auto& [tag, w] : (*hero)["drop_w_cfg"].items()) weighted.insert(tag);
  }
  for (const auto& [rk, ptr] : s.treasure.data) {
    for (const std::string& tag : texts((*ptr)["drop_w_type"])) {
      EXPECT_TRUE(weighted.count(tag)) << rk.str() << ": no hero weights " << tag;
    }
  }
  // A skill trinket weighs most for the hero whose skill it raises. The hidden ones are unlocked
  // for the look.
  std::vector<std::string> ids;
  for (const auto& [t, hero] : kSkillTrinkets) ids.push_back(t);
  Setting with([ids] { return ids; });
  std::map<std::string, std::map<std::string, int>> weight;  // trinket -> hero -> weight
  for (const auto& [hk, hero] : s.character.data) {
    enter(with, 1);
    with.character_drop_fix(s.characters.find(hk)->drop_w_cfg);
    for (const std::string& t : ids) {
      const int rarity = (*s.treasure.row(t))["rarity"];
      for (const WeightedPair& p : *with.drop_pool.find("d-2")->find(rarity)) {
        if (p.id == t) weight[t][hk.str()] = p.weight;
      }
    }
  }
  for (const auto& [t, hero] : kSkillTrinkets) {
    for (const auto& [other, w] : weight[t]) {
      if (other != hero) {
        EXPECT_GT(weight[t][hero], w + 500) << t << " for " << hero << " against " << other;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// What the drawers ask of the pools. Their tables are keyed by stage only; the pools differ by
// chapter (and not by difficulty), so each ask must hold in every chapter 1..5.
// ---------------------------------------------------------------------------------------

enum class Fallback {
  none,        // the drawer needs the rarity it drew
  any_rarity,  // gate box: a rarity the pool lacks becomes one the pool has
  one_lower,   // demon: a rarity the pool lacks becomes the one below
};

struct Ask {
  std::string where;  // table, row and group, for the message
  std::string drop_id;
  int rarity;
  std::size_t need;  // distinct items one hand-out can take
  Fallback fallback;
};

const Row& stage_row(const CfgTable& t, int stage) {
  const Row* r = t.row(RowKey(stage));
  return r ? *r : *t.data.at_index(t.size() - 1).second;
}

bool positive(const Json& list, std::size_t i) { return i < list.size() && list[i].get<double>() > 0; }

// Groups and rarities a weighted drawer can reach: a base weight or a luck weight above 0.
void weighted_asks(std::vector<Ask>& out, const std::string& where, const Json& ids, const Json& group_w,
                   const Json* group_luck, const Json& rarity_w, const Json& rarity_luck, std::size_t need,
                   Fallback fb) {
  for (std::size_t g = 0; g < ids.size(); ++g) {
    if (!positive(group_w, g) && !(group_luck && positive(*group_luck, g))) continue;
    for (std::size_t j = 0; j < rarity_w[g].size(); ++j) {
      if (positive(rarity_w[g], j) || positive(rarity_luck[g], j)) {
        out.push_back(
            {where + " " + ids[g].get<std::string>(), ids[g].get<std::string>(), static_cast<int>(j) + 1, need, fb});
      }
    }
  }
}

constexpr std::size_t kShopOffers = 3;

std::vector<Ask> kill_drop_asks(const Setting& s) {
  std::vector<Ask> out;
  for (int stage = 1; stage <= 20; ++stage) {
    for (const CfgTable* t : {&s.normal_drop, &s.elite_drop}) {
      const Row& r = stage_row(*t, stage);
      weighted_asks(out, t->name + " stage " + std::to_string(stage), r["drop_id_list"], r["w_list"], nullptr,
                    r["drop_w_list"], r["lucky_w_list"], 1, Fallback::none);
    }
  }
  return out;
}

std::vector<Ask> shop_asks(const Setting& s) {
  std::vector<Ask> out;
  for (int stage = 1; stage <= 20; ++stage) {
    const Row& r = stage_row(s.refresh, stage);
    weighted_asks(out, "refresh stage " + std::to_string(stage), r["drop_id_list"], r["w_list"],
                  &r["base_lucky_w_list"], r["drop_w_list"], r["lucky_w_list"], kShopOffers, Fallback::none);
  }
  return out;
}

std::vector<Ask> beggar_asks(const Setting& s) {
  std::vector<Ask> out;
  for (int stage = 1; stage <= 20; ++stage) {
    const Row& r = stage_row(s.begger, stage);
    weighted_asks(out, "begger stage " + std::to_string(stage), r["drop_id_list"], r["drop_pool_w_list"], nullptr,
                  r["drop_w_list"], r["lucky_w_list"], 1, Fallback::none);
  }
  return out;
}

std::vector<Ask> demon_asks(const Setting& s) {
  std::vector<Ask> out;
  for (int stage = 1; stage <= 20; ++stage) {
    const Row& r = stage_row(s.demon, stage);
    weighted_asks(out, "demon stage " + std::to_string(stage), r["drop_id_list"], r["drop_pool_w_list"], nullptr,
                  r["drop_w_list"], r["lucky_w_list"], 1, Fallback::one_lower);
  }
  return out;
}

std::vector<Ask> gate_asks(const Setting& s) {
  std::vector<Ask> out;
  for (const auto& [gk, gate] : s.gate_info.data) {
    const std::string drop = (*gate)["drop_id"];
    if (drop.empty()) continue;
    std::size_t most = 0;
    for (std::size_t i = 0; i < (*gate)["drop_count_array"].size(); ++i) {
      if (positive((*gate)["count_w_list"], i) || positive((*gate)["count_lucky_w_list"], i)) {
        most = std::max<std::size_t>(most, (*gate)["drop_count_array"][i].get<int>());
      }
    }
    const std::string n = std::to_string((*gate)["drop_rule_idx"].get<int>());
    for (int stage = 1; stage <= 20; ++stage) {
      const Row& rule = stage_row(s.base_gate_stage_drop_rule, stage);
      const Json& w = rule["w_list" + n];
      const Json& luck = rule["lucky_w_list" + n];
      for (std::size_t j = 0; j < w.size(); ++j) {
        if (positive(w, j) || positive(luck, j)) {
          out.push_back({"gate " + gk.str() + " stage " + std::to_string(stage), drop, static_cast<int>(j) + 1, most,
                         Fallback::any_rarity});
        }
      }
    }
  }
  return out;
}

// What the pool offers one ask: the lists the draw can land on after the drawer's repair.
std::vector<const std::vector<WeightedPair>*> lists_for(const Setting& s, const Ask& a) {
  std::vector<const std::vector<WeightedPair>*> out;
  const RarityPool* pool = s.drop_pool.find(a.drop_id);
  if (!pool) return out;
  auto at = [&](int r) {
    const std::vector<WeightedPair>* l = pool->find(r);
    return l && !l->empty() ? l : nullptr;
  };
  if (const auto* l = at(a.rarity)) {
    out.push_back(l);
  } else if (a.fallback == Fallback::one_lower) {
    if (const auto* lower = at(a.rarity - 1)) out.push_back(lower);
  } else if (a.fallback == Fallback::any_rarity) {
    for (const auto& [r, l] : *pool) {
      if (!l.empty()) out.push_back(&l);
    }
  }
  return out;
}

struct DrawerCase {
  const char* name;
  std::function<std::vector<Ask>(const Setting&)> asks;
};

void PrintTo(const DrawerCase& c, std::ostream* os) { *os << c.name; }

class TreasureDraws : public ::testing::TestWithParam<DrawerCase> {};

TEST_P(TreasureDraws, NeverFindAnEmptyListInAnyChapter) {
  Setting& s = game();
  const std::vector<Ask> asks = GetParam().asks(s);
  ASSERT_FALSE(asks.empty());
  for (int chapter = 1; chapter <= 5; ++chapter) {
    enter(s, chapter);
    std::set<std::string> reported;  // one message per pool, rarity and chapter
    for (const Ask& a : asks) {
      const auto lists = lists_for(s, a);
      std::size_t smallest = lists.empty() ? 0 : SIZE_MAX;
      for (const auto* l : lists) smallest = std::min(smallest, l->size());
      if (smallest >= a.need) continue;
      const std::string what = a.drop_id + " rarity " + std::to_string(a.rarity);
      if (reported.insert(what).second) {
        ADD_FAILURE() << a.where << " asks rarity " << a.rarity << " in chapter " << chapter << ": " << smallest
                      << " items for " << a.need << " draws";
      }
    }
  }
  reset(s);
}

std::vector<Ask> bounty_asks(const Setting& s) {
  std::vector<Ask> out;
  for (const auto& [mk, m] : s.reward.data) {
    if ((*m)["award_type"] == "item")
      out.push_back({"reward " + mk.str(), (*m)["item_pool"].get<std::string>(), 0, 1, Fallback::none});
  }
  return out;
}

TEST(TreasureDrawsBounty, ItemPrizesDrawFromAFilledPoolInEveryChapter) {
  Setting& s = game();
  const std::vector<Ask> asks = bounty_asks(s);
  ASSERT_FALSE(asks.empty());
  for (int chapter = 1; chapter <= 5; ++chapter) {
    enter(s, chapter);
    std::set<std::string> reported;
    for (const Ask& a : asks) {
      const std::vector<std::string>* ids = s.drop_no_rarity_pool.find(a.drop_id);
      if ((!ids || ids->empty()) && reported.insert(a.drop_id).second) {
        ADD_FAILURE() << a.where << " draws its prize from " << a.drop_id << ", empty in chapter " << chapter;
      }
    }
  }
  reset(s);
}

INSTANTIATE_TEST_SUITE_P(Drawers, TreasureDraws,
                         ::testing::Values(DrawerCase{"kill_drops", kill_drop_asks}, DrawerCase{"shop", shop_asks},
                                           DrawerCase{"gate_box", gate_asks}, DrawerCase{"beggar", beggar_asks},
                                           DrawerCase{"demon", demon_asks}),
                         [](const ::testing::TestParamInfo<DrawerCase>& i) { return std::string(i.param.name); });

// The treasure pool itself, at every rarity the kill drops ask of it, holds more than a shop
// can take at once in every chapter, so one refresh never runs dry.
TEST(TreasurePools, TheTreasurePoolOutlastsAShopRefreshAtEveryRarity) {
  Setting& s = game();
  for (int chapter = 1; chapter <= 5; ++chapter) {
    enter(s, chapter);
    for (int rarity = 1; rarity <= 5; ++rarity) {
      const std::vector<WeightedPair>* l = s.drop_pool.find("d-2")->find(rarity);
      ASSERT_NE(l, nullptr) << "rarity " << rarity << " chapter " << chapter;
      EXPECT_GT(l->size(), kShopOffers) << "rarity " << rarity << " chapter " << chapter;
      for (const WeightedPair& p : *l) EXPECT_EQ(s.item_cfg.find(p.id)->item_type, ItemType::treasure) << p.id;
    }
  }
  reset(s);
}

}  // namespace
