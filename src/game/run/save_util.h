// The bookkeeping of a game over: the run's counters and the hero's end-of-run attributes
// are booked into the career record (totals, per-hero tallies, victories, per-run records),
// then the career unlock rules (`unlock_info`) are walked in key order and each one the
// record now meets is granted; the career file is written once at the end.
//
// Every comparison of a rule is "at least": a rule with the threshold 100 is met by 100.
// Stateless; the record and the tables are handed in, so the rules run without a game.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ecs/component.h"

namespace kel {

class C_RoleAttr;
class C_RoundData;
class LocalStorage;
class Setting;

class SaveUtil {
 public:
  // The whole game-over bookkeeping of the player's run, once per run: statistics, unlocks
  // (their end-screen records go to the run's `round_unlock_list`) and the career write.
  // A second call for the same run does nothing. False when there was nothing to book (no
  // player, or already booked).
  static bool game_over_save_data(eng::EntityId player);

  // The statistics alone.
  static void upgrade_save_data(LocalStorage& record, const C_RoundData& rd, const C_RoleAttr& attr);

  // Grants every rule not yet granted that the record meets, in key order, appending the
  // end-screen records to `round_unlock_list` of rd (when given). Writes nothing.
  static void read_cfg_unlock(LocalStorage& record, const Setting& setting, C_RoundData* rd);

  // Whether the record meets one rule row (a rule naming no field of the record, or a hero
  // with no entry, is not met).
  static bool rule_met(const LocalStorage& record, const nlohmann::ordered_json& rule);

  // Applies one unlock ("item", "role", "difficulty", "chapter") and gives its end-screen
  // record {id, rarity, res, cfg} for items and heroes; none otherwise.
  static std::optional<nlohmann::ordered_json> unlock(LocalStorage& record, const Setting& setting,
                                                      std::string_view unlock_type, const std::string& unlock_id);

  // A threshold text read as the whole number before any decimal point ("20000.0" is
  // 20000); none when it has no digits there.
  static std::optional<int64_t> threshold(std::string_view text);
};

}  // namespace kel
