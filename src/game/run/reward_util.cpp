/*
 * Carries a bounty from offer to payment. An offer is drawn from the stage's pool row, accepting
 * it charges the cost and opens a record in the hero's C_Reward, and a later settlement pays the
 * records that were met and removes the ended ones. Won items collect in that component's
 * reward_box until it is reset. Offering and accepting share one test of the table row, so both
 * refuse the same rows. RewardRules only forwards to these functions, apart from turning the
 * records into JSON and back.
 */
#include "game/run/reward_util.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player_items.h"
#include "game/run/gate_util.h"
#include "game/run/random_util.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

C_Reward* reward_of(eng::EntityId id) { return combat::find<C_Reward>(id); }

// The stage id is the number of stages passed, so it is 0 during the first stage and also when the
// hero has no round data.
int stage_of(eng::EntityId id) {
  const C_RoundData* rd = combat::find<C_RoundData>(id);
  return rd ? static_cast<int>(rd->get_number("passed_stage")) : 0;
}

double attr_of(eng::EntityId id, Attr a) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  return attr ? attr->get_attr(a) : 0.0;
}

const RewardCfg* row_of(int64_t mission_id) {
  Services* s = services_if_any();
  return s ? s->setting().rewards.find(RowKey(mission_id)) : nullptr;
}

// A row that cannot work, said once per row and process.
bool workable(const RewardCfg& row) {
  const std::optional<std::string> problem = RewardUtil::row_problem(row);
  if (!problem) return true;
  static std::set<int64_t> said;
  // insert reports true only for an id not yet in the set, so repeated refreshes of the same pool
  // do not fill the log.
  if (said.insert(row.mission_id).second) {
    eng::log_warning(eng::cat("bounty ", row.mission_id, " is not offered: ", *problem));
  }
  return false;
}

// The mission pool row of a stage, else the table's last (offers only).
const MissionPoolCfg* pool_row(int stage, bool fallback) {
  Services* s = services_if_any();
  if (!s) return nullptr;
  const auto& t = s->setting().mission_pools;
  if (const MissionPoolCfg* r = t.find(RowKey(static_cast<int64_t>(stage)))) return r;
  if (!fallback || t.empty()) return nullptr;
  const MissionPoolCfg* last = nullptr;
  // The table is only walked to reach its final entry, so the fallback is the last row in
  // iteration order, whatever its stage number.
  for (const auto& [k, r] : t) last = r.get();
  return last;
}

}  // namespace

// Returns the first problem found, as a phrase that workable puts into its log line. accept_reward
// relies on this check: a row that passes as an item bounty has a prize pool that exists and is
// not empty.
std::optional<std::string> RewardUtil::row_problem(const RewardCfg& row) {
  if (!reward_condition_of(row.condition_name)) {
    return eng::cat("its condition '", row.condition_name, "' has no rule");
  }
  for (const auto* list : {&row.buffs_f, &row.buffs_t}) {
    for (const std::string& b : *list) {
      Services* s = services_if_any();
      // Without services the handicap names cannot be checked and are let through, whereas an item
      // prize without services counts as a problem.
      if (s && !s->setting().buff.row(b)) return eng::cat("its handicap '", b, "' names no buff row");
    }
  }
  if (row.pays_item()) {
    Services* s = services_if_any();
    const std::vector<std::string>* pool = s ? s->setting().drop_no_rarity_pool.find(row.item_pool) : nullptr;
    if (!pool || pool->empty()) return eng::cat("its prize pool '", row.item_pool, "' holds no item");
  } else if (row.award_type != "money") {
    return eng::cat("its award type '", row.award_type, "' is neither money nor item");
  }
  return std::nullopt;
}

std::vector<BountyOffer> RewardUtil::refresh_reward(int stage, eng::EntityId id) {
  std::vector<BountyOffer> out;
  C_Reward* reward = reward_of(id);
  Services* s = services_if_any();
  if (!reward || !s) return out;
  for (const RewardData& r : reward->reward_list) out.push_back({r.mission_id, r.item, true});
  // Running bounties take up places among the three: with one running, two new offers are drawn;
  // with three, none.
  const int fresh = 3 - static_cast<int>(reward->reward_list.size());
  const MissionPoolCfg* row = pool_row(stage, true);
  if (!row || fresh <= 0) return out;
  // Luck below 0 counts as 0, so it can raise the weights through lucky_w_list but bad luck never
  // changes them.
  const double lucky = std::max(0.0, attr_of(id, Attr::lucky));
  std::vector<double> weights;
  for (size_t i = 0; i < row->w_list.size(); ++i) {
    // A base weight of 20 with a luck weight of 0.5 becomes 25 at luck 10; a position without a
    // luck weight keeps its base.
    weights.push_back(row->w_list[i] + (i < row->lucky_w_list.size() ? row->lucky_w_list[i] : 0.0) * lucky);
  }
  const C_RoundData* rd = combat::find<C_RoundData>(id);
  const int diff = rd ? static_cast<int>(rd->get_number("difficulty")) : 1;
  const std::vector<std::string>& pools = row->pools(diff, attr_of(id, Attr::reward_diff) != 0);
  for (int n = 0; n < fresh; ++n) {
    const std::optional<size_t> at = RandomUtil::random_w_list(weights);
    // The weights and the pool names are separate lists joined by position, so a drawn index may
    // lie past the end of the names. That draw is skipped, not repeated, and the stage then shows
    // fewer offers.
    if (!at || *at >= pools.size()) {
      eng::log_warning(eng::cat("the bounty offers of stage ", stage, " name no pool at a drawn position"));
      continue;
    }
    std::vector<int64_t> missions;
    if (const std::vector<int64_t>* all = s->setting().reward_mission_pool.find(pools[*at])) {
      for (int64_t m : *all) {
        const RewardCfg* r = row_of(m);
        // Rows that cannot work are filtered out before the pick, so they take no share of the
        // chance and the rest stay equally likely.
        if (r && workable(*r)) missions.push_back(m);
      }
    }
    const int64_t* pick = RandomUtil::random_list_index(missions);
    if (!pick) {
      eng::log_warning(eng::cat("bounty pool '", pools[*at], "' has no bounty to offer; one offer fewer"));
      continue;
    }
    // The item stays empty for a new offer, because the prize is drawn only when the bounty is
    // accepted.
    out.push_back({*pick, "", false});
  }
  return out;
}

std::vector<RewardData> RewardUtil::get_round_reward_data(eng::EntityId id) {
  C_Reward* reward = reward_of(id);
  return reward ? reward->reward_list : std::vector<RewardData>{};
}

std::optional<std::string> RewardUtil::accept_reward(eng::EntityId id, int64_t mission_id) {
  C_Reward* reward = reward_of(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  const RewardCfg* row = row_of(mission_id);
  if (!reward || !rd) return std::nullopt;
  if (!row) {
    eng::log_warning(eng::cat("bounty ", mission_id, " has no row; it is not accepted"));
    return std::nullopt;
  }
  // Every check that can refuse the bounty stands before the charge or is the charge itself, so a
  // refusal costs no gold. Moving cost_money up would take gold for a row that is then turned
  // down.
  if (!workable(*row)) return std::nullopt;
  if (!rd->cost_money(row->cost)) return std::nullopt;
  std::string item;
  if (row->pays_item()) {
    Services* s = services_if_any();
    const std::vector<std::string>* pool = s->setting().drop_no_rarity_pool.find(row->item_pool);
    // Neither pointer needs a check here: row_of found the row through the services, and workable
    // has just confirmed a pool with at least one item.
    item = *RandomUtil::random_list_index(*pool);
  }
  // The no-handicap treasure is given up for this bounty; without one there is no waiver.
  const bool waived = attr_of(id, Attr::reward_accept_no_buff_count) >= 1 &&
                      player_items().find_and_drop(id, "reward_accept_no_buff_count");
  reward->add_reward(*row, stage_of(id), item, waived);
  return item;
}

int RewardUtil::handle_reward_box_add(eng::EntityId id) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  C_Buff* store = combat::find<C_Buff>(id);
  if (!attr || !store) return 0;
  double sum = 0.0;
  // The handlers are called for their return value. Results that are not a double add nothing to
  // the sum.
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "reward_box_add", "")) {
    const HandlerResult r = buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4,
                                                      eng::kNoEntity, eng::kNoEntity);
    if (const double* v = std::get_if<double>(&r)) sum += *v;
  }
  // The sum is rounded down, not each buff: two buffs of 0.5 give one extra copy. A negative sum
  // gives 0, so the item itself is never lost.
  return std::max(0, static_cast<int>(std::floor(sum)));
}

std::vector<RewardData> RewardUtil::award_reward(eng::EntityId id) {
  C_Reward* reward = reward_of(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!reward || !rd) return {};
  const int stage = stage_of(id);
  std::vector<RewardData> ended;
  for (const RewardData& r : reward->get_reward_status(stage)) {
    // A record ends when it is met (status 1) or when its last stage is reached. One with
    // res_stage 5 that is still unmet at stage 5 ends here too.
    if (r.status == 1 || stage >= r.res_stage) ended.push_back(r);
  }
  for (const RewardData& r : ended) {
    // Unmet records stay in the returned list, so the caller learns of them, but they are neither
    // counted nor paid.
    if (r.status != 1) continue;
    rd->round_type_add("reward_count", 1);
    if (r.pays_item()) {
      // One copy is the prize itself; a handle_reward_box_add of 2 puts the same item into the box
      // three times.
      const int copies = 1 + handle_reward_box_add(id);
      for (int i = 0; i < copies; ++i) reward->reward_box.push_back(r.item);
    } else {
      rd->add_money(static_cast<double>(r.money_add));
    }
  }
  reward->del_reward(stage);
  return ended;
}

std::vector<std::string> RewardUtil::get_monster_buffs(eng::EntityId id) {
  C_Reward* reward = reward_of(id);
  return reward ? reward->get_e_buffs() : std::vector<std::string>{};
}

std::vector<std::string> RewardUtil::get_reward_box(eng::EntityId id) {
  C_Reward* reward = reward_of(id);
  return reward ? reward->reward_box : std::vector<std::string>{};
}

void RewardUtil::reset_reward_box(eng::EntityId id) {
  if (C_Reward* reward = reward_of(id)) reward->reward_box = {};
}

bool RewardUtil::is_gamble(eng::EntityId id) {
  // No fallback row here, unlike the offers: a stage that the table does not list has no gambler.
  const MissionPoolCfg* row = pool_row(stage_of(id), false);
  const C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!row || !rd || !row->opens_at(static_cast<int>(rd->get_number("difficulty")))) return false;
  if (GateUtil::get_gate_npc(id) == "gambler") return true;
  // A whole draw from 0 to 100, both ends included.
  return static_cast<double>(eng::global_rng().randi_range(0, 100)) < 30.0 + attr_of(id, Attr::npc_reward);
}

// --- the run frame's port

std::vector<BountyOffer> RewardRules::refresh_reward(int stage_id, eng::EntityId player) {
  return RewardUtil::refresh_reward(stage_id, player);
}
std::optional<std::string> RewardRules::accept_reward(eng::EntityId player, int64_t mission_id) {
  return RewardUtil::accept_reward(player, mission_id);
}
std::vector<RewardData> RewardRules::award_reward(eng::EntityId player) { return RewardUtil::award_reward(player); }
std::vector<RewardData> RewardRules::get_round_reward_data(eng::EntityId player) {
  return RewardUtil::get_round_reward_data(player);
}
Json RewardRules::reward_raw_data(eng::EntityId player) {
  Json out = Json::array();
  for (const RewardData& r : RewardUtil::get_round_reward_data(player)) out.push_back(r.to_dic());
  return out;
}
void RewardRules::resume_reward(eng::EntityId player, const Json& raw) {
  C_Reward* reward = reward_of(player);
  // A hero without the component is passed over silently; the warning is only for a record that
  // could not be restored.
  if (reward && !reward->resume_reward(raw)) {
    eng::log_warning("a saved bounty names no condition with a rule; it is left out");
  }
}
std::vector<std::string> RewardRules::get_e_buffs(eng::EntityId player) { return RewardUtil::get_monster_buffs(player); }
std::vector<std::string> RewardRules::get_reward_box(eng::EntityId player) { return RewardUtil::get_reward_box(player); }
void RewardRules::reset_reward_box(eng::EntityId player) { RewardUtil::reset_reward_box(player); }

}  // namespace kel
