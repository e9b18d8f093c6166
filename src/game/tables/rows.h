// Typed rows of the tables that behaviour reads every frame or every spawn: monsters and
// their groups, the level tables, the weapons (hand and enemy-held), the boss difficulty
// overrides, the heroes, the equipment and the suits, the bounties and their offer pools. Each struct is one row with a field per column, parsed once by
// `from` when the registry creates the table; game code reads these fields and never a
// cell by its column name.
//
// Parsing never fails: the loader has already reported every problem of a row (and the
// game refuses to start on any), but a row that reaches a parser in spite of them (a mod
// row, a row a test writes) gives the field's default for a missing cell or one of another
// kind, skips list elements of another kind and drops entries of an attribute map whose
// name is no attribute. Unless a field says otherwise, its default is the column's empty
// value: "" for text, 0 for numbers, false for flags, nothing for lists and maps. Every
// field has an initialiser, so a designated initialiser (a test row, a made-up weapon) may
// leave any of them out.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "game/tables/attr_names.h"

namespace kel {

using Row = nlohmann::ordered_json;

// An attribute map cell, in the row's order: fighter attributes (or their "_rate"
// companions) with a number each.
using AttrValues = std::vector<std::pair<Attr, double>>;
// A weapon attribute map cell (`weapon_id`, a text, is never in it).
using WeaponAttrValues = std::vector<std::pair<WeaponAttr, double>>;
// Drop preferences: preference tag ("d-w-...") -> the weight it adds.
using DropWeights = std::vector<std::pair<std::string, int>>;

// The columns every item row has for the catalogue and the pools (weapon, equipment,
// treasure and enemy-weapon rows).
struct ItemColumns {
  int rarity = 1;                              // 1..6; a row without one counts as rarity 1
  bool hide = false;                           // kept out of the pools until the career unlocks it
  std::vector<std::int64_t> chapter{};         // chapters whose pools it joins
  std::vector<std::string> drop_pool{};        // drop ids it joins
  std::vector<std::string> drop_w_type{};      // hero preference tags ("d-w-...")
  std::vector<std::string> item_type_array{};  // purchase tags ("i-...")
  std::vector<int> item_type_array_w{};        // weight each tag adds
  int w_max = 0;                               // no tag raises the weight past this

  static ItemColumns from(const Row& row);
};

// A monster (`monster`, keyed by the monster id as a number). Hit points, attack and speed
// are the stage-1 values; the `bonus_` columns are added per stage after the first.
struct MonsterCfg {
  std::int64_t id = 0;
  std::string name{};
  std::string desc{};
  std::string res{};    // skeletal-animation data, which also names the icon
  std::string first{};  // "<chapter>-<difficulty>" where it first shows up
  int rarity = 0;       // bestiary frame, 1..5
  double hp = 0.0;
  double bonus_hp = 0.0;
  double attack = 0.0;
  double bonus_attack = 0.0;
  double speed = 0.0;  // lower bound of the move speed, px/s
  double bonus_speed = 0.0;
  double max_speed = 0.0;  // upper bound, px/s, not scaled by stage
  double def = 0.0;
  double hit_rate = 0.0;
  double tenacity = 0.0;         // stagger pool: damage taken before a stun
  std::vector<int> gold_drop{};  // gold values; each monster carries one of them
  double exp = 0.0;              // experience for a kill
  std::string behavior{};        // "increase", "stand" or another (the default movement)
  std::string monster_type{};    // "normal", "elite" or "boss"
  bool affix = false;            // may carry an elite affix

  static MonsterCfg from(const Row& row);
};

// A group (`group`, keyed by the group id): the monsters that arrive together.
struct GroupCfg {
  std::int64_t id = 0;
  std::vector<std::int64_t> list{};  // monster ids, in order
  bool once = false;                 // the column's 1: arrives once per level, else again and again

  static GroupCfg from(const Row& row);
};

// A wave of a level: [group id, interval]. The group arrives every interval, the first
// time one interval after the level starts.
struct WaveEntry {
  std::int64_t group_id = 0;
  double interval = 0.0;  // s
};

// Map hazards of a level: [hazard id, delay, [least count, greatest count], damage]. A
// delay of 0 places one batch when the level starts; a positive delay places a new batch
// every delay seconds.
struct MapWeaponEntry {
  std::int64_t hazard_id = 0;  // a `weapon_detail` row
  double delay = 0.0;          // s
  int least_count = 0;
  int greatest_count = 0;
  double damage = 0.0;
};

// The factors a level applies to every monster it sends: [hit points, attack].
struct LevelRate {
  double hp = 1.0;  // a row without factors leaves the monsters as their rows say
  double attack = 1.0;
};

// A stage of a level table (`levels<c><d>`, `levels1i<d>`, keyed by the stage number).
// Entries that are not of their documented shape are skipped.
struct LevelCfg {
  int level = 0;
  double time = 0.0;  // stage length, s (a boss level has no timer)
  std::vector<WaveEntry> config{};
  std::vector<MapWeaponEntry> map_weapon{};
  LevelRate rate{};

  static LevelCfg from(const Row& row);
};

// A weapon: the rows of `weapon` (the hero's hand weapons) and of `enemy_weapon` (the
// weapons some monsters hold), keyed by the weapon id. The enemy-weapon table has a part of
// these columns; the others keep their defaults there.
struct WeaponCfg {
  std::string id{};  // the key in quotes, as the table writes it
  std::string name{};
  std::string desc{};
  std::string weapon_id{};                 // the key: what the weapon attributes carry as `weapon_id`
  WeaponAttrValues attr{};                 // the weapon's attributes; a missing one keeps the record's 0
  std::string damage_type{};               // attribute of the wielder the damage starts from
  AttrValues atk_type_rate{};              // attribute of the wielder -> factor added to the base damage
  std::vector<std::string> weapon_type{};  // "range", "melee", "pierce", ...
  bool range_change = false;               // the fire cycle's range is its reach
  std::vector<std::string> buffs{};        // buffs put on the weapon's own entity
  std::string path{};                      // the weapon scene
  eng::Vec2 offset{};                      // place against the hand, px; a missing component is 0
  int price = 0;
  double sell_price = 0.0;
  std::string icon_res{};
  std::string next_item_id{};  // the same weapon one rarity up; "" at the top
  ItemColumns item{};          // rarity, pools, tags and chapters, as every item row has them

  static WeaponCfg from(const Row& row);
};

// A boss difficulty override (`boss_diff`, keyed "<boss id>-<difficulty>").
struct BossDiffCfg {
  std::string id{};
  int diff = 0;
  std::vector<std::pair<std::string, double>> fields{};  // field name -> value, in the row's order

  // The value of a field; nothing when the row does not override it.
  std::optional<double> field(std::string_view name) const;

  static BossDiffCfg from(const Row& row);
};

// A hero (`character`, keyed by the hero id as text, "1001").
struct CharacterCfg {
  std::string id{};
  std::string desc{};  // the skill text
  std::int64_t character_id = 0;
  AttrValues attr{};                  // added to the base record at a run start
  std::vector<std::string> buffs{};   // the hero's skill buffs
  std::vector<std::string> weapon{};  // start weapons, the first preselected
  std::string model_no{};             // names the hero's skeletal data set
  bool hide = false;                  // locked until the career unlocks the hero
  std::string icon_res{};
  std::string selection_res{};
  std::string unlock_desc{};
  std::vector<std::string> treasures{};  // trinkets given at the run start
  std::string name{};
  DropWeights drop_w_cfg{};  // what the run start adds to the pools
  std::string choose_sound{};
  std::string win_sound{};
  bool ban = false;  // left out of the roster

  static CharacterCfg from(const Row& row);
};

// A piece of equipment (`equip`, keyed by the item id).
struct EquipCfg {
  std::string equip_id{};  // the key as the catalogue knows it
  std::string name{};
  std::string desc{};
  AttrValues attr{};                 // added on wear, taken back on removal, in the row's order
  std::string slot{};                // "hat", "body", "glass", "waist" or "shoe"
  std::string suit_id{};             // "" for a piece of no suit
  std::vector<std::string> buffs{};  // put on the wearer while worn
  int price = 0;
  double sell_price = 0.0;
  std::string res{};  // the skin part it dresses the hero with ("cap/cap_02_b")
  std::string icon_res{};
  std::string next_item_id{};  // two of this merge into it; "" at the top
  ItemColumns item{};

  static EquipCfg from(const Row& row);
};

// One set-bonus tier of a suit: in force while the suit counts at least `need` pieces.
struct SuitTier {
  int need = 0;  // 2..5; the tier exists only when its need count is present and non-zero
  bool exists = false;
  std::vector<std::string> buffs{};
  bool on_weapons = false;                 // "weapon": on each worn weapon of the categories; else the wearer
  std::vector<std::string> weapon_type{};  // the categories of a weapon tier
  std::string desc{};                      // the tier text, shown as it stands
};

// A suit (`suit`, keyed by the suit id).
struct SuitCfg {
  static constexpr int kFirstTier = 2;
  static constexpr int kLastTier = 5;

  std::string suit_id{};
  std::string desc{};  // the suit's name
  int max_count = 5;   // pieces of a full suit (the tooltip's count label)
  SuitTier tiers[kLastTier - kFirstTier + 1]{};

  // Tier n (2..5), or nullptr when the suit has none of that number.
  const SuitTier* tier(int n) const {
    if (n < kFirstTier || n > kLastTier) return nullptr;
    const SuitTier& t = tiers[n - kFirstTier];
    return t.exists ? &t : nullptr;
  }

  static SuitCfg from(const Row& row);
};

// A bounty (`reward`, keyed by the mission id as a number).
struct RewardCfg {
  std::int64_t mission_id = 0;
  std::vector<std::string> pool{};  // the offer pools it belongs to
  double cost = 0.0;                // gold charged on acceptance
  std::string award_type{};         // "money" or "item"
  double money_add = 0.0;           // gold paid on success ("money")
  std::string item_pool{};          // drop id an "item" bounty draws its prize from
  std::vector<std::string> buffs_f{};  // on the hero while it runs
  std::vector<std::string> buffs_t{};  // on every monster made while it runs
  std::string condition_name{};
  double condition_v = 0.0;  // the target (for "pass_stage", the stages to pass)
  int res_stage = 0;         // the deadline, in stages after acceptance
  int rarity = 1;            // 1 bronze, 2 silver, 3 gold
  std::string brief_desc{};
  std::string sub_desc{};
  std::vector<std::string> desc{};          // up to four effect lines
  std::vector<std::string> desc_v_array{};  // their values, "0" for none

  bool pays_item() const { return award_type == "item"; }
  static RewardCfg from(const Row& row);
};

// The bounty offers of a stage (`mission_pool`, keyed by the stage id).
struct MissionPoolCfg {
  static constexpr int kDifficulties = 5;
  std::int64_t stage_id = 0;
  std::vector<double> w_list{};        // weight of each position of the pool lists
  std::vector<double> lucky_w_list{};  // raised by luck per position
  // Per difficulty 1..5: the pool ids by position, and those used while the hero's
  // `reward_diff` attribute is set.
  std::vector<std::string> pool_id_list[kDifficulties]{};
  std::vector<std::string> pool_id_hero_list[kDifficulties]{};
  bool diffc_stage[kDifficulties]{};  // whether the gambler can come, per difficulty

  // The pool ids of a difficulty (1..5); empty for another.
  const std::vector<std::string>& pools(int difficulty, bool hero) const;
  bool opens_at(int difficulty) const {
    return difficulty >= 1 && difficulty <= kDifficulties && diffc_stage[difficulty - 1];
  }
  static MissionPoolCfg from(const Row& row);
};

}  // namespace kel
