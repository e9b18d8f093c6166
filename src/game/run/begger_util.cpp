/*
 * Runs the beggar's pokes from the table row of the fighter's current stage. reset_begger_count
 * draws how many items he will give; give_money draws an outcome, which begger_event turns into an
 * item, a hit or nothing, and is_begger_count_max tells when he is done. The counters live in the
 * fighter's C_RoundData. Buffs from begger_item_buff are filed there too, under the stage they end
 * on, and check_begger_buff takes them off when that stage has passed.
 */
#include "game/run/begger_util.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/damage_event.h"
#include "game/combat/fighter_base.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/drop_util.h"
#include "game/run/npc_gift.h"
#include "game/run/random_util.h"
#include "game/run/round_data_util.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kWho = "beggar";

// Column `name` + index ("event_w_list" + "2").
std::string column(const char* name, const std::string& index) { return std::string(name) + index; }

// Entry k of a list column, 0 when absent.
double entry(const Row& row, const std::string& col, size_t k) {
  const std::vector<double> list = reals_of(row, col);
  return k < list.size() ? list[k] : 0.0;
}

}  // namespace

const Row* BeggerUtil::row(int stage) { return npc_stage_row("begger", stage); }

const Row* BeggerUtil::current_row(eng::EntityId id) { return row(RoundDataUtil::get_stage_id(id)); }

void BeggerUtil::reset_begger_count(eng::EntityId id) {
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!rd) return;
  rd->begger_count = 0;
  rd->begger_lucky = 0.0;
  rd->begger_count_max = max_begger_count(RoundDataUtil::get_stage_id(id));
}

int BeggerUtil::max_begger_count(int stage) {
  const Row* r = row(stage);
  if (!r) return 1;
  // The drawn index starts at 0, so index 2 allows 3 items; with no draw, or no row, the limit is
  // 1.
  const std::optional<size_t> k = RandomUtil::random_w_list(reals_of(*r, "disppear_w_list"));
  return static_cast<int>(k.value_or(0)) + 1;
}

bool BeggerUtil::is_begger_count_max(eng::EntityId id) {
  const C_RoundData* rd = combat::find<C_RoundData>(id);
  // Without round data the beggar counts as used up.
  return !rd || rd->begger_count >= rd->begger_count_max;
}

std::optional<int> BeggerUtil::give_money(const std::string& index, eng::EntityId id, RandomGenerator& rng) {
  const Row* r = current_row(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  if (!r || !rd || !attr) return std::nullopt;
  const std::vector<double> base = reals_of(*r, column("event_w_list", index));
  const std::vector<double> lucky = reals_of(*r, "event_w_lucky");
  if (base.empty()) {
    eng::log_error(eng::cat(kWho, ": the row has no '", column("event_w_list", index), "'; the poke draws nothing"));
    return std::nullopt;
  }
  // Held at 0 or more, so that a negative sum cannot reverse what the lucky entries do.
  const double luck = std::max(0.0, attr->get_attr(Attr::lucky) + rd->begger_lucky);
  std::vector<double> weights(base.size());
  // A base of 10 with a lucky entry of 0.5 at luck 30 weighs 10 + 0.5 * 30 = 25; outcomes past the
  // end of the lucky list keep their base.
  for (size_t k = 0; k < base.size(); ++k) weights[k] = base[k] + (k < lucky.size() ? lucky[k] : 0.0) * luck;
  const int outcome = static_cast<int>(RandomUtil::random_w_list(weights, &rng).value_or(0));
  // The pity grows after poor outcomes but a step past the bound is not taken at all.
  const double sum = rd->begger_lucky + entry(*r, column("lottery_sum", index), static_cast<size_t>(outcome));
  // With a bound of 10 and a pity of 8, a step of 2 is taken and a step of 3 leaves the pity at 8.
  if (sum <= real_of(*r, column("lucky_max", index))) rd->begger_lucky = sum;
  if (outcome == kItem) {
    // Comes after the pity step, so an item clears that too.
    rd->begger_lucky = 0.0;
    rd->begger_count += 1;
  }
  return outcome;
}

double BeggerUtil::hit_value(double max_hp, double hit_hp) {
  // The share of max HP is rounded down and capped by the row's value; the floor of 1 makes even a
  // tiny max HP lose something.
  return std::max(1.0, std::min(std::floor(max_hp * kHitShare), hit_hp));
}

std::optional<std::string> BeggerUtil::begger_event(int outcome, eng::EntityId id, RandomGenerator& rng) {
  if (outcome == kItem) return draw_item(id, rng);
  if (outcome != kHit) return std::nullopt;
  const Row* r = current_row(id);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  if (!r || !attr) return std::nullopt;
  const double hit = hit_value(attr->get_attr(Attr::max_hp), real_of(*r, "hit_hp"));
  attr->hp_lose(hit, eng::kNoEntity, id);
  if (VictimNode* node = combat::victim_of(id)) {
    DamageEvent e;
    e.set_damage_value(hit);
    e.damage_type = "melee_damage";
    e.is_hit = true;
    e.target = id;
    e.pos = node->victim_aim_position();
    node->take_damage(e);
  }
  // Sent after the loss, so listeners read the new HP.
  if (EventBus* bus = combat::bus()) bus->hp_changed.emit();
  return std::nullopt;
}

std::optional<std::string> BeggerUtil::draw_item(eng::EntityId id, RandomGenerator& rng) {
  const Row* r = current_row(id);
  Services* s = services_if_any();
  if (!r || !s) return std::nullopt;
  const std::vector<std::string> pools = texts_of(*r, "drop_id_list");
  const std::optional<size_t> group = RandomUtil::random_w_list(reals_of(*r, "drop_pool_w_list"), &rng);
  const std::vector<double> weights = group ? npc_rarity_weights(*r, *group, DropUtil::luck_of(id)) : std::vector<double>{};
  if (!group || *group >= pools.size() || weights.empty()) {
    eng::log_error(eng::cat(kWho, ": the row's drop groups do not fit; no item is given"));
    return std::nullopt;
  }
  // Rarities count from 1, the weights from 0: index 0 is rarity 1.
  const int rarity = static_cast<int>(RandomUtil::random_w_list(weights, &rng).value_or(0)) + 1;
  const std::string& pool_id = pools[*group];
  std::vector<WeightedPair> candidates;
  if (const RarityPool* pool = s->setting().drop_pool.find(pool_id)) {
    // A copy, since the excluded items are erased from it below and the pool in the settings must
    // stay whole. An unknown pool or rarity leaves it empty.
    if (const std::vector<WeightedPair>* list = pool->find(rarity)) candidates = *list;
  }
  const std::vector<std::string> excluded = s->challenge().run_data().exclude_item_ids();
  std::erase_if(candidates, [&](const WeightedPair& p) {
    return std::find(excluded.begin(), excluded.end(), p.id) != excluded.end();
  });
  if (candidates.empty()) {
    eng::log_error(eng::cat(kWho, ": pool '", pool_id, "' has no item left at rarity ", rarity, "; no item is given"));
    return std::nullopt;
  }
  return RandomUtil::random_drop_list(candidates, &rng);
}

bool BeggerUtil::begger_item_buff(eng::EntityId id) {
  const Row* r = current_row(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!r || !rd) return false;
  const Json* pairs = cell_of(*r, "buffs");
  const size_t count = pairs && pairs->is_array() ? pairs->size() : 0;
  const std::optional<size_t> k = draw_npc_index(reals_of(*r, "buffs_w_list"), count, kWho, "buffs_w_list");
  if (!k) return false;
  const Json& pair = (*pairs)[*k];
  if (!pair.is_array() || pair.size() < 2 || !pair[0].is_string()) {
    eng::log_error(eng::cat(kWho, ": buff pair ", *k, " is not [buff id, stages]; nothing is given"));
    return false;
  }
  const std::string buff_id = pair[0].get<std::string>();
  const int64_t n = as_int(pair[1]);
  const int stage = RoundDataUtil::get_stage_id(id);
  const int ends = end_stage(stage, n);
  // The text counts up to the same stage the buff is filed under. A buff that is refused is not
  // filed, so nothing is taken off for it later.
  if (!give_npc_buff(id, buff_id, "|持续回合：" + std::to_string(ends - stage))) return false;
  Json timed = rd->get_type_v("begger_buff");
  if (!timed.is_object()) timed = Json::object();
  // Buffs that end on the same stage share one list, such as a and b under "12"; one given twice
  // is listed twice.
  Json& list = timed[std::to_string(ends)];
  if (!list.is_array()) list = Json::array();
  list.push_back(buff_id);
  rd->set_type_v("begger_buff", std::move(timed));
  return true;
}

void BeggerUtil::check_begger_buff(eng::EntityId id) {
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!rd) return;
  Json timed = rd->get_type_v("begger_buff");
  // Cast to a whole number first: the keys are written from an int, and a double would print as
  // 12.000000 and match none.
  const std::string stage = std::to_string(static_cast<int64_t>(rd->get_number("passed_stage")));
  // Only the list of exactly this stage is handled, so the check has to run at each passed stage.
  if (!timed.is_object() || !timed.contains(stage)) return;
  if (C_Buff* store = combat::find<C_Buff>(id)) {
    for (const std::string& buff_id : texts_of(timed, stage)) store->del_buff(buff_id);
  }
  timed.erase(stage);
  rd->set_type_v("begger_buff", std::move(timed));
}

}  // namespace kel
