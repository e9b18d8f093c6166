/*
 * Draws a spin's sector and payout from the current stage's table row, hands out the buff tied to
 * a sector and splits a payout into coin values. The spin counter and its cap sit in the hero's
 * C_RoundData: reset_count zeroes one and redraws the other, run_wheel raises the counter and
 * is_count_max compares the two. run_wheel does not look at the cap, so a caller that wants the
 * limit kept has to ask is_count_max before it spins.
 */
#include "game/run/wheel_util.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/npc_gift.h"
#include "game/run/random_util.h"
#include "game/run/round_data_util.h"

namespace kel {

namespace {
constexpr const char* kWho = "wheel";
}  // namespace

const Row* WheelUtil::row(int stage) { return npc_stage_row("wheel", stage); }

const Row* WheelUtil::current_row(eng::EntityId id) { return row(RoundDataUtil::get_stage_id(id)); }

std::optional<WheelResult> WheelUtil::run_wheel(eng::EntityId id, const std::string& index, RandomGenerator& rng,
                                                double treasure_lucky) {
  const Row* r = current_row(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  if (!r || !rd || !attr) return std::nullopt;
  const std::vector<double> base = reals_of(*r, "roll_w_list");
  const std::vector<double> lucky = reals_of(*r, "roll_luck_list");
  const std::vector<double> rates = reals_of(*r, "money_back_list");
  if (base.size() != kSectors || rates.size() != kSectors) {
    eng::log_error(eng::cat(kWho, ": the row needs six sector weights and rates; the spin draws nothing"));
    return std::nullopt;
  }
  const double luck = std::max(0.0, attr->get_attr(Attr::lucky) + treasure_lucky);
  std::vector<double> weights(base.size());
  // Luck shifts each sector by its own factor: base 10 with factor 0.05 and luck 100 gives 15. A
  // lucky list shorter than the base list counts as 0 for the sectors it lacks.
  for (size_t k = 0; k < base.size(); ++k) weights[k] = base[k] + (k < lucky.size() ? lucky[k] : 0.0) * luck;
  WheelResult out;
  out.money_index = static_cast<int>(RandomUtil::random_w_list(weights, &rng).value_or(0));
  // A draw without a result has become sector 0 above, and the spin is still paid and counted.
  // Weights and rates both hold kSectors entries, so one index serves both.
  out.money = std::floor(real_of(*r, "money_cost" + index) * rates[static_cast<size_t>(out.money_index)]);
  rd->wheel_count += 1;
  return out;
}

std::optional<std::string> WheelUtil::wheel_buff(eng::EntityId id, int sector) {
  const Row* r = current_row(id);
  if (!r) return std::nullopt;
  const std::string s = std::to_string(sector);
  const std::vector<std::string> buffs = texts_of(*r, "buffs" + s);
  const std::optional<size_t> k = draw_npc_index(reals_of(*r, "buffs_w_list" + s), buffs.size(), kWho, "buffs_w_list");
  if (!k) return std::nullopt;
  const std::optional<NpcGift> gift = give_npc_buff(id, buffs[*k]);
  return gift ? std::optional<std::string>(gift->buff_id) : std::nullopt;
}

void WheelUtil::reset_count(eng::EntityId id) {
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!rd) return;
  rd->wheel_count = 0;
  const Row* r = current_row(id);
  // A stage without a wheel row gets a cap of 0, and since 0 >= 0, is_count_max then reports the
  // limit at once.
  rd->wheel_count_max = r ? max_wheel_count(*r) : 0;
}

int WheelUtil::max_wheel_count(const Row& row) {
  const std::vector<int64_t> range = ints_of(row, "max_count");
  if (range.size() != 2 || range[0] > range[1]) {
    eng::log_error(eng::cat(kWho, ": 'max_count' is not [min, max]; one spin is allowed"));
    return 1;
  }
  return static_cast<int>(eng::global_rng().randi_range(range[0], range[1]));
}

bool WheelUtil::is_count_max(eng::EntityId id) {
  const C_RoundData* rd = combat::find<C_RoundData>(id);
  return !rd || rd->wheel_count >= rd->wheel_count_max;
}

std::vector<double> WheelUtil::payout_coins(double payout) {
  std::vector<double> coins;
  if (payout <= 0) return coins;
  // A payout of 12 gives floor(12 / 5) = 2 coins of 5 and a rest of 2, so {5, 5, 2}; 10 leaves no
  // rest and no extra coin.
  const double whole = std::floor(payout / kCoinValue);
  coins.assign(static_cast<size_t>(whole), kCoinValue);
  const double rest = payout - whole * kCoinValue;
  if (rest > 0) coins.push_back(rest);
  return coins;
}

double WheelUtil::scatter_radius(double payout) { return std::min(800.0, std::max(100.0, payout)); }

}  // namespace kel
