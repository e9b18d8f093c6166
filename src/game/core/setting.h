// The configuration registry: one table object per configuration table, the level tables of
// the wave spawner, the item catalogue and the pools that shops, drops, level-ups and
// bounties draw from, with the weight adjustments of a run (hero preferences, purchases,
// shop offers).
//
// Construction reads and checks every table; the problems are kept (`load_errors`) and
// the caller refuses to start on any. `start` builds the level tables, the catalogue and the
// pools for all chapters; every run start rebuilds them for the run's chapter and every
// reset for all chapters again, so weight changes last one run.
//
// The tables that behaviour reads every frame or every spawn also come as typed rows
// (tables/rows.h), parsed when their table object is made and named in the plural:
// `monsters`, `groups`, `weapons`, `enemy_weapons`, `boss_diffs`, `characters`, `equips`, `suits` and `levels`
// beside `category_levels` (made again with it at every build). `find(key)` gives the row or
// nullptr, `share(key)` the same row held (for a holder that outlives a rebuild). Game code
// reads those rows; the table objects stay for the screens, the catalogue and the checks. A
// row put in later (a mod, a test) goes through `put_row`, which keeps both in step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/paths.h"
#include "game/tables/cfg_table.h"
#include "game/tables/ordered_map.h"
#include "game/tables/row_table.h"
#include "game/tables/rows.h"
#include "game/tables/table_loader.h"

namespace kel {

// [id, weight] of a pool.
struct WeightedPair {
  std::string id;
  int weight = 0;
  friend bool operator==(const WeightedPair& a, const WeightedPair& b) { return a.id == b.id && a.weight == b.weight; }
};

enum class ItemType { weapon, equip, treasure, enemy_weapon };
// "weapon", "equip", "treasure", "enemy_weapon"
std::string_view item_type_name(ItemType t);

// An entry of the item catalogue: a copy of the item's row with the columns `item_type` and
// `item_id` added, plus the columns the pools work with, read once.
struct ItemCfg : ItemColumns {
  RowPtr cfg;
  ItemType item_type = ItemType::weapon;
  std::string item_id;

  const Row& row() const { return *cfg; }
};

using RarityPool = OrderedMap<int, std::vector<WeightedPair>>;  // rarity -> pairs
using LevelTables = OrderedMap<int, CfgTable>;                  // difficulty -> level table
using LevelRows = OrderedMap<int, RowTable<LevelCfg>>;          // difficulty -> typed level table

class Setting {
 public:
  // The career record's `item_unlock` list, asked at every build of the pools.
  using UnlockSource = std::function<std::vector<std::string>()>;

  // Chapters that also have an inner world, whose level tables sit under "<c>i".
  static constexpr std::array<int, 1> INNER_WORLD_CHAPTERS = {1};

  explicit Setting(UnlockSource item_unlock = {}, const std::string& data_root = data_dir());
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  // Every problem of the tables, one message each; empty when all is well.
  const std::vector<std::string>& load_errors() const { return tables_->problems(); }
  bool ok() const { return tables_->ok(); }

  // Runs init for all chapters.
  void start();
  // Builds the level tables, the catalogue and every pool for a chapter (0: all chapters).
  void init(int chapter);
  // Empties the catalogue and the pools, creates the buff and level-pool tables afresh
  // (handlers write into their rows during a run) and runs init for the chapter.
  void enter_chapter(int chapter);
  // enter_chapter for all chapters, at the end of a run; the run's table edits end too.
  void reset();

  // A table edit a buff makes for the run (a hero skill reweighting the level-up pool or
  // softening the bounty buffs): made now, and made again each time enter_chapter creates
  // the tables afresh, until reset ends the run. The hero's skills are applied while the
  // hero is built, before the run start creates the run's tables, so without this their
  // edits would be lost with the old tables; this way each reaches the run's tables once.
  void edit_run_tables(std::function<void(Setting&)> edit);
  size_t run_table_edits() const { return run_edits_.size(); }

  // Hero preferences at a run start (the hero row's `drop_w_cfg`): every pair whose item
  // lists the tag gains the weight (weights of 0 or less add nothing).
  void character_drop_fix(const DropWeights& prefs);
  // Purchase preferences: the bought item's type tags.
  void choose_drop_fix(const std::vector<std::string>& tags);
  // The shop has just offered `item_id` from this drop id and rarity.
  void not_buy_down_w(std::string_view item_id, std::string_view drop_id, int rarity);
  // The pool weights a run has moved away from the base, as {drop id: {rarity: {item id:
  // weight}}}, for a check point; and those weights laid over the pools again (every other
  // pair back at the base), so that draws after a resume see the pools of the saved run.
  nlohmann::ordered_json moved_pool_weights() const;
  void restore_pool_weights(const nlohmann::ordered_json& moved);
  // Sets the lists of the given rarities of a pool to empty lists.
  static void clear_pool_rarity(RarityPool& pool, const std::vector<int>& rarities);

  // Mod files in the user folder "MOD" (switched off: init never calls this). Merges the
  // rows of every mod file into the buff, weapon and hero tables; returns the rows merged.
  int scan_mods();
  int scan_mods(const std::string& folder);

  // A table member by its table name, or nullptr.
  CfgTable* table(std::string_view name);
  const CfgTable* table(std::string_view name) const;
  // The tables as read, from which table objects are created.
  const TableSet& definitions() const { return *tables_; }
  // Puts a row into a table under its key (in place when the key exists), and its typed row
  // where the table has typed rows. Nothing for an unknown table or a null row.
  void put_row(std::string_view table_name, const RowKey& key, RowPtr row);

  // The 29 tables, named after them.
  CfgTable buff, character, weapon, choose_attr, exp, level_pool, equip, treasure, group, chapter, chapteri, monster,
      refresh, mission_pool, reward, suit, normal_drop, elite_drop, gate_info, random_rule, base_gate_stage_drop_rule,
      unlock_info, difficulty, enemy_weapon, begger, demon, wheel, weapon_detail, boss_diff;

  // Typed rows of the tables read every frame or every spawn.
  RowTable<MonsterCfg> monsters;
  RowTable<GroupCfg> groups;
  RowTable<WeaponCfg> weapons;
  RowTable<WeaponCfg> enemy_weapons;
  RowTable<BossDiffCfg> boss_diffs;
  RowTable<CharacterCfg> characters;
  RowTable<EquipCfg> equips;
  RowTable<SuitCfg> suits;
  RowTable<RewardCfg> rewards;
  RowTable<MissionPoolCfg> mission_pools;

  // Chapter key (1..5, or "<c>i" for an inner world) -> difficulty 1..5 -> level table.
  OrderedMap<RowKey, LevelTables, RowKey::Hash> category_levels;
  // The same level tables as typed rows.
  OrderedMap<RowKey, LevelRows, RowKey::Hash> levels;
  // The typed level table of a chapter key and difficulty, or nullptr.
  const RowTable<LevelCfg>* level_rows(const RowKey& chapter_key, int difficulty) const;
  // Item id -> catalogue entry, every weapon, equipment, treasure and enemy-weapon row.
  OrderedMap<std::string, ItemCfg> item_cfg;
  // Drop id -> rarity -> [item id, weight] (base weight 100).
  OrderedMap<std::string, RarityPool> drop_pool;
  // Drop id -> item ids of all rarities.
  OrderedMap<std::string, std::vector<std::string>> drop_no_rarity_pool;
  // Rarity -> item ids.
  OrderedMap<int, std::vector<std::string>> item_pool;
  // Attribute rarity -> [level-up choice id, weight].
  RarityPool lv_attr_pool;
  // Bounty pool id -> bounty row keys.
  OrderedMap<std::string, std::vector<std::int64_t>> reward_mission_pool;

 private:
  void clear_pools();
  void build_rows();
  void build_levels();
  void build_items(int chapter);

  std::shared_ptr<const TableSet> tables_;
  UnlockSource item_unlock_;
  std::vector<std::function<void(Setting&)>> run_edits_;
};

}  // namespace kel
