/*
 * Turns the loaded table definitions into table objects, typed rows, an item catalogue and
 * weighted pools. The constructor makes the tables and most typed rows; init then derives the
 * level tables, catalogue and pools from them. The pools are filled by appending, so enter_chapter
 * empties them, makes the run's tables afresh and replays the stored edits before it runs init
 * again. The weight methods then change the pairs of drop_pool in place, looking up each item's
 * tags in the catalogue.
 */
#include "game/core/setting.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/user_dir.h"
#include "game/tables/json_parse.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The weight build_items gives each pair. The save and restore of pool weights take it to mean
// "not moved", so all three must share this one value.
constexpr int kBaseWeight = 100;

using Member = CfgTable Setting::*;
// Drives both the constructor, which creates each listed table under its name, and the lookup by
// name. A table member left out here would stay default-made and table() would not find it.
constexpr std::pair<std::string_view, Member> kMembers[] = {
    {"buff", &Setting::buff},
    {"character", &Setting::character},
    {"weapon", &Setting::weapon},
    {"choose_attr", &Setting::choose_attr},
    {"exp", &Setting::exp},
    {"level_pool", &Setting::level_pool},
    {"equip", &Setting::equip},
    {"treasure", &Setting::treasure},
    {"group", &Setting::group},
    {"chapter", &Setting::chapter},
    {"chapteri", &Setting::chapteri},
    {"monster", &Setting::monster},
    {"refresh", &Setting::refresh},
    {"mission_pool", &Setting::mission_pool},
    {"reward", &Setting::reward},
    {"suit", &Setting::suit},
    {"normal_drop", &Setting::normal_drop},
    {"elite_drop", &Setting::elite_drop},
    {"gate_info", &Setting::gate_info},
    {"random_rule", &Setting::random_rule},
    {"base_gate_stage_drop_rule", &Setting::base_gate_stage_drop_rule},
    {"unlock_info", &Setting::unlock_info},
    {"difficulty", &Setting::difficulty},
    {"enemy_weapon", &Setting::enemy_weapon},
    {"begger", &Setting::begger},
    {"demon", &Setting::demon},
    {"wheel", &Setting::wheel},
    {"weapon_detail", &Setting::weapon_detail},
    {"boss_diff", &Setting::boss_diff},
};

// The row is copied before the two columns are added, so the table's own row keeps its columns as
// read.
ItemCfg make_item(const RowKey& key, const Row& row, ItemType type) {
  ItemCfg e;
  e.item_id = key.str();
  e.item_type = type;
  e.cfg = std::make_shared<Json>(row);
  if (e.cfg->is_object()) {
    (*e.cfg)["item_type"] = std::string(item_type_name(type));
    (*e.cfg)["item_id"] = e.item_id;
  }
  // Assigns the base part alone; the id, type and copied row set above stay as they are.
  static_cast<ItemColumns&>(e) = ItemColumns::from(row);
  return e;
}

}  // namespace

std::string_view item_type_name(ItemType t) {
  switch (t) {
    case ItemType::weapon:
      return "weapon";
    case ItemType::equip:
      return "equip";
    case ItemType::treasure:
      return "treasure";
    case ItemType::enemy_weapon:
      return "enemy_weapon";
  }
  return "weapon";
}

Setting::Setting(UnlockSource item_unlock, const std::string& data_root)
    : tables_(TableSet::load_shared(data_root, game_table_names())), item_unlock_(std::move(item_unlock)) {
  // tables_ is loaded by now, as the member initialisers run first. The typed rows come after this
  // loop because they are parsed from the tables it creates.
  for (const auto& [name, member] : kMembers) this->*member = tables_->create(name);
  build_rows();
}

// Runs once, at construction. enter_chapter remakes just level_pool and buff, neither of which has
// typed rows here, so these need no rebuild. A table added here also needs its line in put_row, or
// its typed row would go stale when a row is put in.
void Setting::build_rows() {
  monsters = RowTable<MonsterCfg>::build(monster);
  groups = RowTable<GroupCfg>::build(group);
  weapons = RowTable<WeaponCfg>::build(weapon);
  enemy_weapons = RowTable<WeaponCfg>::build(enemy_weapon);
  boss_diffs = RowTable<BossDiffCfg>::build(boss_diff);
  characters = RowTable<CharacterCfg>::build(character);
  equips = RowTable<EquipCfg>::build(equip);
  suits = RowTable<SuitCfg>::build(suit);
  rewards = RowTable<RewardCfg>::build(reward);
  mission_pools = RowTable<MissionPoolCfg>::build(mission_pool);
}

void Setting::put_row(std::string_view table_name, const RowKey& key, RowPtr row) {
  CfgTable* t = table(table_name);
  if (!t || !row) return;
  // `row` is moved into the table, so the typed rows are parsed from the stored one.
  const Row& r = *t->data.assign(key, std::move(row));
  if (table_name == "monster") monsters.put(key, r);
  if (table_name == "group") groups.put(key, r);
  if (table_name == "weapon") weapons.put(key, r);
  if (table_name == "enemy_weapon") enemy_weapons.put(key, r);
  if (table_name == "boss_diff") boss_diffs.put(key, r);
  if (table_name == "character") characters.put(key, r);
  if (table_name == "equip") equips.put(key, r);
  if (table_name == "suit") suits.put(key, r);
  if (table_name == "reward") rewards.put(key, r);
  if (table_name == "mission_pool") mission_pools.put(key, r);
}

// Gives nullptr when either the chapter key or the difficulty is missing.
const RowTable<LevelCfg>* Setting::level_rows(const RowKey& chapter_key, int difficulty) const {
  const LevelRows* by_diff = levels.find(chapter_key);
  return by_diff ? by_diff->find(difficulty) : nullptr;
}

CfgTable* Setting::table(std::string_view name) {
  for (const auto& [n, member] : kMembers) {
    if (n == name) return &(this->*member);
  }
  return nullptr;
}

// The cast only reuses the lookup: the other overload changes nothing, and the result is const
// again.
const CfgTable* Setting::table(std::string_view name) const { return const_cast<Setting*>(this)->table(name); }

void Setting::start() { init(0); }

// Appends to the pools without clearing them, so they must be empty on entry. start relies on a
// new object, enter_chapter on clear_pools; a second bare call would enter each item twice.
void Setting::init(int chapter) {
  build_levels();
  build_items(chapter);
  for (const auto& [key, row] : choose_attr.data) {
    const int rarity = static_cast<int>(int_of(*row, "attr_rarity", 1));
    lv_attr_pool[rarity].push_back({key.str(), static_cast<int>(int_of(*row, "attr_w", 0))});
  }
  for (const auto& [key, row] : reward.data) {
    // A row that names several pools is entered in each of them.
    for (const std::string& pool : texts_of(*row, "pool")) reward_mission_pool[pool].push_back(key.as_int());
  }
}

void Setting::build_levels() {
  auto is_inner = [](int c) {
    return std::find(INNER_WORLD_CHAPTERS.begin(), INNER_WORLD_CHAPTERS.end(), c) != INNER_WORLD_CHAPTERS.end();
  };
  // Stores the table first and parses the typed rows from the stored one, so both maps get the
  // same chapter key and difficulty.
  auto build = [this](const RowKey& chapter_key, int d, const std::string& name) {
    const CfgTable& t = category_levels[chapter_key].assign(d, tables_->create(name));
    levels[chapter_key].assign(d, RowTable<LevelCfg>::build(t));
  };
  for (int c = 1; c <= 5; ++c) {
    for (int d = 1; d <= 5; ++d) {
      // For c = 1 and d = 2 this makes "levels1i2" under key "1i", and the next line makes
      // "levels12" under key 1. Chapters 2 to 5 get the second kind alone.
      if (is_inner(c)) build(RowKey(eng::cat(c, "i")), d, eng::cat("levels", c, "i", d));
      build(RowKey(c), d, eng::cat("levels", c, d));
    }
  }
  eng::log_info(eng::cat("load_levels finish ", category_levels.size()));
}

void Setting::build_items(int chapter) {
  std::unordered_set<std::string> unlocked;
  // The unlock list is asked for again at each build, so unlocks gained since the last one count.
  if (item_unlock_) {
    for (std::string& id : item_unlock_()) unlocked.insert(std::move(id));
  }
  const std::pair<const CfgTable*, ItemType> pooled[] = {
      {&weapon, ItemType::weapon}, {&equip, ItemType::equip}, {&treasure, ItemType::treasure}};
  for (const auto& [table, type] : pooled) {
    for (const auto& [key, row] : table->data) {
      // The entry goes into the catalogue before the two filters, so hidden items and those of
      // other chapters can still be looked up by id.
      const ItemCfg& e = item_cfg.assign(key.str(), make_item(key, *row, type));
      if (e.hide && !unlocked.count(e.item_id)) continue;
      // Chapter 0 skips this test. For chapter 3, an item listing 1 and 2 is left out, and so is
      // one with an empty list.
      if (chapter != 0 && std::find(e.chapter.begin(), e.chapter.end(), chapter) == e.chapter.end()) continue;
      item_pool[e.rarity].push_back(e.item_id);
      for (const std::string& d : e.drop_pool) {
        drop_no_rarity_pool[d].push_back(e.item_id);
        drop_pool[d][e.rarity].push_back({e.item_id, kBaseWeight});
      }
    }
  }
  // Enemy weapons are catalogued but enter no pool.
  for (const auto& [key, row] : enemy_weapon.data)
    item_cfg.assign(key.str(), make_item(key, *row, ItemType::enemy_weapon));
}

// The level tables are not cleared here, because build_levels assigns the same keys again and so
// replaces them.
void Setting::clear_pools() {
  item_cfg.clear();
  drop_pool.clear();
  drop_no_rarity_pool.clear();
  item_pool.clear();
  lv_attr_pool.clear();
  reward_mission_pool.clear();
}

void Setting::enter_chapter(int chapter) {
  clear_pools();
  level_pool = tables_->create("level_pool");
  buff = tables_->create("buff");
  // The edits must follow the two creations above, which would otherwise overwrite what they did
  // to those tables. They come before init so that it builds from the edited state.
  for (const auto& edit : run_edits_) edit(*this);
  init(chapter);
}

void Setting::reset() {
  // Must come before enter_chapter, which would otherwise replay the ended run's edits into the
  // new tables.
  run_edits_.clear();
  enter_chapter(0);
}

void Setting::edit_run_tables(std::function<void(Setting&)> edit) {
  if (!edit) return;
  // Called before the move below, which takes the callable out of `edit`.
  edit(*this);
  run_edits_.push_back(std::move(edit));
}

void Setting::character_drop_fix(const DropWeights& prefs) {
  std::unordered_map<std::string, int> weights;
  for (const auto& [tag, w] : prefs) {
    // emplace keeps the first weight of a tag, should the preferences name it again.
    if (w > 0) weights.emplace(tag, w);
  }
  if (weights.empty()) return;
  for (auto& [drop_id, rarities] : drop_pool) {
    for (auto& [rarity, pairs] : rarities) {
      for (WeightedPair& pair : pairs) {
        const ItemCfg* item = item_cfg.find(pair.id);
        if (!item) continue;
        // A preference listed twice in the item row counts twice.
        for (const std::string& tag : item->drop_w_type) {
          auto w = weights.find(tag);
          // Matching tags add up: with preferences of 30 and 20 for two tags an item lists, its
          // weight goes from 100 to 150.
          if (w != weights.end()) pair.weight += w->second;
        }
      }
    }
  }
}

// Each tag of an item has its raise at the same index of a second list. With w_max 120 and three
// bought tags worth 15 each, a weight of 100 goes to 115, then 130, and the third tag is skipped.
// A tag repeated in `tags` counts once.
void Setting::choose_drop_fix(const std::vector<std::string>& tags) {
  if (tags.empty()) return;
  const std::unordered_set<std::string> bought(tags.begin(), tags.end());
  for (auto& [drop_id, rarities] : drop_pool) {
    for (auto& [rarity, pairs] : rarities) {
      for (WeightedPair& pair : pairs) {
        const ItemCfg* item = item_cfg.find(pair.id);
        if (!item) continue;
        // The cap is tested before each tag, so the last raise may pass it.
        for (std::size_t i = 0; i < item->item_type_array.size(); ++i) {
          if (pair.weight >= item->w_max || !bought.count(item->item_type_array[i])) continue;
          // A type tag with no weight at its index adds nothing.
          if (i < item->item_type_array_w.size()) pair.weight += item->item_type_array_w[i];
        }
      }
    }
  }
}

// Lowers a weight above 400 by 200 per rarity step: 500 becomes 300 at rarity 1 and 100 at rarity
// 2. At rarity 3 it would be -100, so it is set to 200. Weights of 400 or less are left alone.
void Setting::not_buy_down_w(std::string_view item_id, std::string_view drop_id, int rarity) {
  RarityPool* rarities = drop_pool.find(std::string(drop_id));
  if (!rarities) return;
  std::vector<WeightedPair>* pairs = rarities->find(rarity);
  if (!pairs) return;
  for (WeightedPair& pair : *pairs) {
    if (pair.id != item_id || pair.weight <= 400) continue;
    pair.weight -= 200 * rarity;
    if (pair.weight < 0) pair.weight = 200;
  }
}

Json Setting::moved_pool_weights() const {
  Json out = Json::object();
  for (const auto& [drop_id, rarities] : drop_pool) {
    for (const auto& [rarity, pairs] : rarities) {
      for (const WeightedPair& pair : pairs) {
        // The nested objects come into being on first write, so pools and rarities with no moved
        // weight do not appear. The rarity becomes text because JSON keys are strings, and the
        // restore looks it up the same way.
        if (pair.weight != kBaseWeight) out[drop_id][std::to_string(rarity)][pair.id] = pair.weight;
      }
    }
  }
  return out;
}

// Walks the present pools rather than the saved object, so saved ids that are in no pool are
// ignored. The pools must therefore be built for the run's chapter first. An empty object puts
// each pair back at the base, while a value that is not an object changes nothing.
void Setting::restore_pool_weights(const Json& moved) {
  if (!moved.is_object()) return;
  for (auto& [drop_id, rarities] : drop_pool) {
    const Json* saved_pool = cell_of(moved, drop_id);
    for (auto& [rarity, pairs] : rarities) {
      const Json* saved = saved_pool ? cell_of(*saved_pool, std::to_string(rarity)) : nullptr;
      for (WeightedPair& pair : pairs) {
        const Json* w = saved ? cell_of(*saved, pair.id) : nullptr;
        pair.weight = w && w->is_number() ? static_cast<int>(as_int(*w)) : kBaseWeight;
      }
    }
  }
}

void Setting::clear_pool_rarity(RarityPool& pool, const std::vector<int>& rarities) {
  for (int r : rarities) pool.assign(r, {});
}

int Setting::scan_mods() { return scan_mods(eng::user_path("MOD")); }

int Setting::scan_mods(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error code, a missing or unreadable folder ends in the branch below instead of an
  // exception.
  fs::directory_iterator it(folder, ec);
  if (ec) {
    eng::log_info("尝试访问路径时出错。");
    return 0;
  }
  std::vector<fs::directory_entry> entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    entries.push_back(*it);
  }
  // Directory order is unspecified. Sorting by path fixes which file wins when two carry the same
  // key: the later one, as put_row replaces the row.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

  // list name, key column, table
  const std::tuple<const char*, const char*, const char*> kLists[] = {
      {"mod_buff_list", "buff_id", "buff"},
      {"mod_weapon_list", "weapon_id", "weapon"},
      {"mod_character_list", "character_id", "character"},
  };
  int merged = 0;
  for (const fs::directory_entry& e : entries) {
    const std::string name = e.path().filename().string();
    if (e.is_directory(ec)) {
      eng::log_info("发现目录：" + name);
      // Subfolders are logged but not entered.
      continue;
    }
    eng::log_info("发现文件：" + name);
    std::optional<std::string> text = eng::read_file(e.path().string());
    Json doc;
    if (!text || !read_json(*text, doc).ok || !doc.is_object()) {
      eng::log_warning("mod " + name + ": not a readable JSON object, skipped");
      continue;
    }
    for (const auto& [list, key_column, table_name] : kLists) {
      auto rows = doc.find(list);
      if (rows == doc.end() || !rows->is_array()) continue;
      const TableSource* src = tables_->source(table_name);
      for (const Json& row : *rows) {
        const Row* k = cell_of(row, key_column);
        std::string key;
        if (k && k->is_string()) key = k->get<std::string>();
        // An integer key becomes text, so 12 and "12" name the same row. A key of another kind
        // stays empty and the row is skipped.
        if (k && k->is_number_integer()) key = std::to_string(k->get<std::int64_t>());
        if (key.empty()) {
          eng::log_warning(eng::cat("mod ", name, ": a row of ", list, " has no ", key_column, ", skipped"));
          continue;
        }
        // A mod row may leave columns out; they hold the column's empty value, as in the tables.
        auto merged_row = std::make_shared<Json>(Json::object());
        // Schema columns go in first, in schema order; the loop after it adds columns the schema
        // lacks and leaves those already set.
        if (src) {
          for (const ColumnDesc& c : src->schema.columns) {
            const Row* v = cell_of(row, c.name);
            (*merged_row)[c.name] = v ? *v : empty_value(c);
          }
        }
        if (row.is_object()) {
          for (auto col = row.begin(); col != row.end(); ++col) {
            if (!merged_row->contains(col.key())) (*merged_row)[col.key()] = *col;
          }
        }
        // Changes the table and its typed row at once, but a weapon reaches the catalogue and the
        // pools only when build_items next runs.
        put_row(table_name, RowKey(key), std::move(merged_row));
        ++merged;
      }
    }
  }
  return merged;
}

}  // namespace kel
