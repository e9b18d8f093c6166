// The game's own data: it loads without a problem, holds what the design counts, and every
// id and name that a row mentions anywhere exists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/core/setting.h"
#include "game/tables/attr_names.h"
#include "game/tables/handler_names.h"
#include "started_setting.h"

using namespace kel;
using Json = nlohmann::ordered_json;

namespace {

// The setting is built on the first call and then shared by the tests of this file, so a test here
// may only read it: a row changed by one test would be seen by those that run after it.
Setting& game() {
  static const std::unique_ptr<Setting> s = tables_test::started_setting();
  return *s;
}

// Calls fn(table, row key, column path, value) for every text anywhere in every row.
template <typename Fn>
void each_text(const Setting& s, Fn fn) {
  // The walk is a std::function because it calls itself: a lambda has no name of its own to
  // recurse through, so it captures this variable by reference.
  std::function<void(const std::string&, const std::string&, const std::string&, const Json&)> walk =
      [&](const std::string& t, const std::string& key, const std::string& path, const Json& v) {
        // Numbers, booleans and nulls match none of the three branches and are passed over. An
        // object's member names are not reported as texts either; they only become part of the
        // path.
        if (v.is_string()) {
          fn(t, key, path, v.get<std::string>());
        } else if (v.is_array()) {
          // The path grows with the depth: the second entry of a list column "buffs" is reported
          // as "buffs[1]", and a member "x" of that entry as "buffs[1].x". A path that equals a
          // bare column name therefore means the cell itself is a text.
          for (std::size_t i = 0; i < v.size(); ++i) walk(t, key, path + "[" + std::to_string(i) + "]", v[i]);
        } else if (v.is_object()) {
          for (auto it = v.begin(); it != v.end(); ++it) walk(t, key, path + "." + it.key(), *it);
        }
      };
  for (const std::string& name : game_table_names()) {
    const TableSource* src = s.definitions().source(name);
    // A fatal assertion leaves this helper only, not the test that called it. The caller goes on
    // with the texts seen so far.
    ASSERT_NE(src, nullptr) << name;
    for (const auto& [key, row] : src->rows) {
      for (auto it = row->begin(); it != row->end(); ++it) walk(name, key.str(), it.key(), *it);
    }
  }
}

TEST(GameData, LoadsWithoutProblems) {
  // One failure is added per message, so a single run lists every load problem instead of stopping
  // at the first.
  for (const std::string& p : game().load_errors()) ADD_FAILURE() << p;
  EXPECT_TRUE(game().ok());
}

TEST(GameData, HoldsWhatTheDesignCounts) {
  const Setting& s = game();
  // These are exact counts. Adding or removing a row in one of these four tables has to come with
  // a change of its number here.
  EXPECT_EQ(s.buff.size(), 408u);
  EXPECT_EQ(s.equip.size(), 438u);
  EXPECT_EQ(s.suit.size(), 25u);
  EXPECT_EQ(s.character.size(), 4u);
  for (const std::string& name : registry_table_names()) {
    const CfgTable* t = s.table(name);
    ASSERT_NE(t, nullptr) << name;
    // The object found under a name must carry that same name, which catches two registry entries
    // wired to each other's tables.
    EXPECT_EQ(t->name, name);
    EXPECT_GT(t->size(), 0u) << name;
  }
  // 30 level tables under 6 keys; the inner world of chapter 1 comes first.
  std::vector<std::string> keys;
  std::size_t tables = 0;
  for (const auto& [key, by_diff] : s.category_levels) {
    keys.push_back(key.str());
    // Only the inner world has a text key. The others are whole numbers, so chapter 4 is looked up
    // as RowKey(4), as the end of this test does.
    EXPECT_EQ(key.is_int(), key.str() != "1i");
    std::vector<int> diffs;
    for (const auto& [d, table] : by_diff) {
      diffs.push_back(d);
      EXPECT_GT(table.size(), 0u) << key.str() << "/" << d;
      ++tables;
    }
    // The lists are compared as collected, so the order of iteration is tested along with the
    // contents. Six keys with five difficulties each give the 30 tables counted below.
    EXPECT_EQ(diffs, (std::vector<int>{1, 2, 3, 4, 5}));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"1i", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(tables, 30u);
  // A level table's name is "levels", then the key, then the difficulty: key 1i with difficulty 3
  // gives "levels1i3", key 4 with difficulty 2 gives "levels42".
  EXPECT_EQ(s.category_levels.find(RowKey("1i"))->find(3)->name, "levels1i3");
  EXPECT_EQ(s.category_levels.find(RowKey(4))->find(2)->name, "levels42");
}

// Independent of the schemas: any text anywhere that has the form of a buff id or an item id
// must be a row of its table. Icon names and upgrade groups have the form of an equipment key
// without being one.
TEST(GameData, EveryIdNamedAnywhereExists) {
  const Setting& s = game();
  // regex_match has to cover the whole text, so an id inside a longer sentence is not taken for a
  // mention. "b-w-100032" fits the first form, a bare "b-" with digits the second.
  const std::regex buff_id(R"(b-[a-z]+-\d+|b-\d+|b_poison)");
  // Both "w-100032" and "w-e-100002" fit; for the latter the lone "w" fails at the "e" and the
  // "w-e" alternative takes over.
  const std::regex item_id(R"((w|e|t|w-e)-\d+)");
  int buff_mentions = 0, item_mentions = 0;
  each_text(s, [&](const std::string& t, const std::string& key, const std::string& path, const std::string& v) {
    if (std::regex_match(v, buff_id)) {
      ++buff_mentions;
      EXPECT_NE(s.buff.row(v), nullptr) << t << " " << key << " " << path << ": " << v;
    }
    // The two exempt columns are compared with the whole path, so the exemption covers only a text
    // directly in that cell, not one nested deeper under the same name.
    if (std::regex_match(v, item_id) && path != "icon_res" && path != "item_group_id") {
      ++item_mentions;
      EXPECT_NE(s.item_cfg.find(v), nullptr) << t << " " << key << " " << path << ": " << v;
    }
  });
  // Without these lower bounds the test would also pass if the walk visited nothing or the
  // patterns stopped matching.
  EXPECT_GT(buff_mentions, 500);
  EXPECT_GT(item_mentions, 500);
}

TEST(GameData, EveryHandlerNameIsKnown) {
  std::set<std::string> used;
  for (const auto& [key, row] : game().buff.data) {
    for (const char* col : {"up_func", "fire_func", "down_func"}) {
      // get throws on a cell that is not a text, so each buff row needs a text in all three
      // columns; an empty one stands for no handler.
      const std::string name = (*row)[col].get<std::string>();
      if (name.empty()) continue;
      used.insert(name);
      EXPECT_TRUE(is_handler_name(name)) << key.str() << " " << col << ": " << name;
    }
  }
  // The set counts a handler once however many rows use it, so this number changes only when the
  // data starts or stops using a handler.
  EXPECT_EQ(used.size(), 82u);
  // The list names each handler once.
  std::set<std::string_view> listed;
  // insert reports false in its second member when the name is already there, so a repeated entry
  // fails with its own name in the message.
  for (const HandlerInfo& h : kHandlers) EXPECT_TRUE(listed.insert(h.name).second) << h.name;
}

// Attribute names in handler arguments: a fighter attribute, except for the rows that a
// suit puts on weapons (weapon attributes) and the projectile rows (bullet fields).
TEST(GameData, AttributeNamesInBuffArgumentsExist) {
  const Setting& s = game();
  std::set<std::string> weapon_rows;
  for (const auto& [key, row] : s.suit.data) {
    // The columns go in pairs by number: "buff_type_2" says where the ids in "buffs_2" are put.
    // Only the tiers marked "weapon" are collected.
    for (int n = 2; n <= 5; ++n) {
      if ((*row)["buff_type_" + std::to_string(n)] != "weapon") continue;
      for (const Json& id : (*row)["buffs_" + std::to_string(n)]) weapon_rows.insert(id.get<std::string>());
    }
  }
  EXPECT_EQ(weapon_rows.size(), 26u);  // 25 weapon tiers, one of them with two rows
  const std::set<std::string> damage_words = {"level", "pure_damage", "hp_over_add", "money"};
  for (const auto& [key, row] : s.buff.data) {
    const std::string id = key.str();
    const bool on_weapon = weapon_rows.count(id) != 0;
    const bool on_projectile = (*row)["target_type"] == "p";
    for (const char* col : {"up_func_args", "fire_func_args", "down_func_args"}) {
      const Json& args = (*row)[col];
      // Dropping the last five characters, "_args", gives the handler's column: "fire_func_args"
      // becomes "fire_func".
      const std::string handler = (*row)[std::string(col).substr(0, std::string(col).size() - 5)];
      for (const char* name_key :
           {"attrName", "attrNameFull", "attrNameNoFull", "baseAttrName", "base_attr", "v_base_attr"}) {
        // Most rows carry few of these keys. contains is also false for a cell that is not an
        // object, so such a cell is passed over without an error.
        if (!args.contains(name_key)) continue;
        const std::string a = args[name_key];
        if (handler == "set_buff_attr_round") continue;  // names a run counter
        if (on_weapon && (id == "b-s-10214" || id == "b-s-10242")) {
          // Two area tiers raise the wearer's field on the weapon record, where nothing reads it.
          EXPECT_EQ(a, "area_w_rate");
        } else if (on_weapon) {
          // The suit's weapon rows are tested before the projectile rows, so a row that is both is
          // held to the weapon attributes.
          EXPECT_TRUE(is_weapon_attr_name(a)) << id << " " << col << "." << name_key << ": " << a;
        } else if (on_projectile) {
          EXPECT_TRUE(a == "cfg_pierce_count" || a == "bounce_count") << id << ": " << a;
        } else {
          EXPECT_TRUE(is_attr_name(a)) << id << " " << col << "." << name_key << ": " << a;
        }
      }
      if (args.contains("damage_type")) {
        const std::string d = args["damage_type"];
        // A damage type may be a fighter attribute or one of the four extra words; those words are
        // accepted here only, not as attribute names above.
        EXPECT_TRUE(is_attr_name(d) || damage_words.count(d)) << id << ": " << d;
      }
      if (args.contains("attrList")) {
        // Each entry is a list whose first element is the attribute name; only that element is
        // checked.
        for (const Json& pair : args["attrList"]) EXPECT_TRUE(is_attr_name(pair[0].get<std::string>())) << id;
      }
    }
    // This effect names its attribute in a column of the row itself, not in handler arguments, so
    // it is checked once per row, outside the loop over the argument columns.
    if ((*row)["effect_type"] == "change_attr") {
      EXPECT_TRUE(is_attr_name((*row)["attr_name"].get<std::string>())) << id;
    }
  }
}

TEST(AttrNames, EnumAndNamesAgree) {
  EXPECT_EQ(kAttrCount, 78u);  // 56 fields and 22 companions
  for (std::size_t i = 0; i < kAttrCount; ++i) {
    // Each name must lead back to its own index. A name out of step with the enum fails here, and
    // so does a name listed twice, since it can resolve to one index only.
    auto a = attr_from_name(kAttrNames[i]);
    ASSERT_TRUE(a.has_value()) << kAttrNames[i];
    EXPECT_EQ(static_cast<std::size_t>(*a), i);
  }
  EXPECT_EQ(attr_name(Attr::max_hp_rate), "max_hp_rate");
  // An ending in "_rate" does not decide whether an attribute has a companion: crit_dam_rate has
  // one, hit_rate has none, and so "hit_rate_rate" must not be a name.
  EXPECT_EQ(rate_companion(Attr::shop_price_rate), Attr::shop_price_rate_rate);
  EXPECT_EQ(rate_companion(Attr::crit_dam_rate), Attr::crit_dam_rate_rate);
  EXPECT_EQ(rate_companion(Attr::hit_rate), std::nullopt);
  EXPECT_EQ(rate_companion(Attr::max_hp_rate), std::nullopt);
  EXPECT_FALSE(is_attr_name("hit_rate_rate"));
  EXPECT_TRUE(is_weapon_attr_name("rotate_speed"));
  EXPECT_FALSE(is_weapon_attr_name("lucky"));
}

}  // namespace

namespace {

// Lists that run side by side (a weight per entry, a luck weight per weight) have one
// length, and the tables keyed by a number repeat the key in their first column.
TEST(GameData, ParallelListsAgreeAndKeysRepeatInTheirColumn) {
  const Setting& s = game();
  struct Parallel {
    const char* table;
    std::vector<std::string> columns;
  };
  // The first column of a case sets the length the others must have. A table with several
  // independent groups of lists appears once per group, as "begger" does, because the groups may
  // differ in length.
  std::vector<Parallel> cases = {
      {"refresh", {"drop_id_list", "w_list", "base_lucky_w_list", "drop_w_list", "lucky_w_list"}},
      {"mission_pool", {"w_list", "lucky_w_list", "pool_id_list1", "pool_id_list5", "pool_id_hero_list1"}},
      {"gate_info", {"count_w_list", "count_lucky_w_list", "drop_count_array"}},
      {"random_rule", {"gate_id_list", "w_list", "lucky_w_list"}},
      {"base_gate_stage_drop_rule", {"w_list1", "lucky_w_list1"}},
      {"level_pool", {"w_list", "lucky_w_list"}},
      {"begger", {"drop_pool_w_list", "drop_id_list", "drop_w_list", "lucky_w_list"}},
      {"begger", {"buffs", "buffs_w_list"}},
      {"begger", {"event_w_list1", "event_w_list2", "event_w_list3", "event_w_lucky", "lottery_sum1", "npc_talk"}},
      {"demon", {"drop_pool_w_list", "drop_id_list", "drop_w_list", "lucky_w_list"}},
      {"demon", {"buffs", "buffs_w_list"}},
      {"wheel", {"roll_w_list", "roll_luck_list", "money_back_list"}},
      {"normal_drop", {"w_list", "drop_id_list", "drop_w_list", "lucky_w_list"}},
      {"elite_drop", {"w_list", "drop_id_list", "drop_w_list", "lucky_w_list"}},
  };
  // Each wheel sector has its own pair of columns, from "buffs0" with "buffs_w_list0" up to
  // "buffs5" with "buffs_w_list5".
  for (int sector = 0; sector < 6; ++sector) {
    cases.push_back({"wheel", {"buffs" + std::to_string(sector), "buffs_w_list" + std::to_string(sector)}});
  }
  for (const Parallel& c : cases) {
    const CfgTable* t = s.table(c.table);
    ASSERT_NE(t, nullptr) << c.table;
    for (const auto& [key, row] : t->data) {
      // The trace adds the table and the row key to every failure in this scope, so the checks
      // below need to name only the column or the group.
      SCOPED_TRACE(std::string(c.table) + " " + key.str());
      const std::size_t n = (*row)[c.columns[0]].size();
      for (const std::string& col : c.columns) EXPECT_EQ((*row)[col].size(), n) << col;
      // Per-group rarity weights and their luck parts pair up too.
      if (row->contains("drop_w_list") && row->contains("lucky_w_list")) {
        // The outer lengths were compared above; here the inner list of each group is compared
        // with its counterpart. Rows with only one of the two columns skip this step.
        for (std::size_t g = 0; g < (*row)["drop_w_list"].size(); ++g) {
          EXPECT_EQ((*row)["drop_w_list"][g].size(), (*row)["lucky_w_list"][g].size()) << "group " << g;
        }
      }
    }
  }
  // Six weights, one for each of the sectors 0 to 5 paired above.
  for (const auto& [key, row] : s.wheel.data) EXPECT_EQ((*row)["roll_w_list"].size(), 6u);
  for (const auto& [key, row] : s.random_rule.data) EXPECT_GE((*row)["gate_id_list"].size(), 3u);
  for (const char* t : {"mission_pool", "begger", "demon", "wheel"}) {
    for (const auto& [key, row] : s.table(t)->data) EXPECT_EQ((*row)["diffc_stage"].size(), 5u) << t;
  }
  const std::pair<const char*, const char*> keyed[] = {
      {"exp", "level"},         {"level_pool", "level"},      {"group", "id"},
      {"monster", "id"},        {"refresh", "stage_id"},      {"mission_pool", "stage_id"},
      {"reward", "mission_id"}, {"gate_info", "id"},          {"random_rule", "stage_id"},
      {"difficulty", "id"},     {"begger", "stage_id"},       {"demon", "stage_id"},
      {"wheel", "stage_id"},    {"weapon_detail", "id"},      {"base_gate_stage_drop_rule", "stage_id"},
      {"chapter", "id"},        {"unlock_info", "career_id"}, {"normal_drop", "stage_id"},
  };
  for (const auto& [t, column] : keyed) {
    // as_int makes this a check for tables with numeric keys, so a table keyed by texts does not
    // belong in the list above.
    for (const auto& [key, row] : s.table(t)->data) EXPECT_EQ((*row)[column], key.as_int()) << t;
  }
  for (const auto& [key, by_diff] : s.category_levels) {
    for (const auto& [d, table] : by_diff) {
      for (const auto& [level, row] : table.data) EXPECT_EQ((*row)["level"], level.as_int()) << table.name;
    }
  }
  for (const auto& [key, row] : s.difficulty.data) EXPECT_LE((*row)["desc"].size(), 4u);
  // Experience thresholds rise with the level, from 0 at level 1.
  double last = -1;
  // Starting at -1 lets the first threshold, 0, pass the strict comparison. Two equal thresholds
  // in a row fail, and the rows must be stored in rising order.
  for (const auto& [key, row] : s.exp.data) {
    EXPECT_GT((*row)["exp"].get<double>(), last);
    last = (*row)["exp"].get<double>();
  }
  EXPECT_EQ((*s.exp.row(1))["exp"], 0.0);
}

}  // namespace
