// Kill drops: at a settlement the kills since the last one become two boxes of items, one
// for normal monsters and one for elites. Each kill rolls once against the stage's row of
// its drop table; each drop then draws a drop group, a rarity raised by luck and an item of
// that group's pool, never one already in the box nor a treasure worn to its limit.
//
// Chances are out of MAX_RATE_CONST: a whole draw from 0 to 10000, both ends included, drops
// when it is below the chance, so a chance of 10000 still misses once in 10001 draws.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/cfg_table.h"

namespace kel {

class DropUtil {
 public:
  DropUtil() = delete;

  static constexpr int MAX_RATE_CONST = 10000;
  // Luck raises the chance of a normal kill by this much per point.
  static constexpr double kLuckPerPoint = 0.3;

  // The items of the normal kills since the last settlement (drawn first), and the elites'.
  static std::vector<std::string> stage_end_normal_box(eng::EntityId id);
  static std::vector<std::string> stage_end_elite_box(eng::EntityId id);

  // The stage when the table has a row for it, else the key of its last row; none for an
  // empty table.
  static std::optional<RowKey> get_cfg_id(int stage, const CfgTable& table);
  // `count` items drawn with a drop row's groups and rarity weights (fewer when a pool runs
  // out of candidates).
  static std::vector<std::string> drop_list(eng::EntityId id, int stage, const Row& row, int count);

  // The chance of one kill out of MAX_RATE_CONST: the row's `drop_rate`, for a normal kill
  // raised by 0.3 per point of the hero's luck (negative luck counts as 0).
  static double kill_chance(const Row& row, double lucky, bool elite);
  // The hero's luck as the draws use it: its `lucky` attribute, at least 0.
  static double luck_of(eng::EntityId id);
  // Whether a draw drops against a chance.
  static bool drops(int64_t draw, double chance) { return static_cast<double>(draw) < chance; }
  // How many of `kills` drop, one whole draw from 0 to MAX_RATE_CONST each.
  static int count_drops(int kills, double chance);

  // One item of a drop pool at a rarity, drawn by pool weight among the items not yet in
  // `taken` nor in `excluded`. A rarity the pool lacks gives way to one it has, drawn
  // uniformly. None when no candidate is left (logged).
  static std::optional<std::string> pick(const std::string& drop_id, int rarity, const std::vector<std::string>& taken,
                                         const std::vector<std::string>& excluded);

 private:
  static std::vector<std::string> stage_end_box(eng::EntityId id, bool elite);
};

}  // namespace kel
