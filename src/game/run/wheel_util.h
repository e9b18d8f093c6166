// The wheel's rules: the sector of a spin with its payout, the sector's buff, the spin cap
// of a visit, and how a payout is paid as coins.
//
// Only the sector comes from the generator handed in (the wheel's own, kept by the check
// point), one number per spin; the cap and the buff use the shared generator.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/core/tools.h"
#include "game/tables/row_access.h"

namespace kel {

struct WheelResult {
  double money = 0.0;   // floor(stake x the sector's rate)
  int money_index = 0;  // the sector, 0 to 5
};

class WheelUtil {
 public:
  WheelUtil() = delete;

  static constexpr int kSectors = 6;
  static constexpr double kCoinValue = 5.0;
  // The luck a lucky trinket adds to one spin.
  static constexpr double kTrinketLuck = 100.0;

  // The wheel row of a stage (no fallback), or null.
  static const Row* row(int stage);
  static const Row* current_row(eng::EntityId id);

  // The sector of a spin on choice `index` ("1", "2" or "3") with luck max(0, lucky +
  // treasure_lucky), the payout on the table's stake (a free spin too) and one spin
  // counted. None (nothing drawn or counted) without a row or with six weights missing.
  static std::optional<WheelResult> run_wheel(eng::EntityId id, const std::string& index, RandomGenerator& rng,
                                              double treasure_lucky);
  // A buff of the sector's list (`buffs<s>` by `buffs_w_list<s>`); its id, or none when the
  // list names nothing usable (logged).
  static std::optional<std::string> wheel_buff(eng::EntityId id, int sector);

  static void reset_count(eng::EntityId id);
  // A uniform whole number from `max_count`[0] to `max_count`[1] (1 for a bad column).
  static int max_wheel_count(const Row& row);
  static bool is_count_max(eng::EntityId id);

  // The coins of a payout: as many of 5 as it holds, then one of the remainder (every gold
  // piece of the payout reaches the hero).
  static std::vector<double> payout_coins(double payout);
  // How far coins scatter around the hero: min(800, max(100, payout)) pixels.
  static double scatter_radius(double payout);
};

}  // namespace kel
