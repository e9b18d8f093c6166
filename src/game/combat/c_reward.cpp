/*
 * Follows accepted bounties from acceptance to removal. A record notes its starting counter when
 * it is added; bus signals then lead to recount, which sets the progress as the counter's value
 * less that start. At a payout get_reward_status must run before del_reward, because only it marks
 * records complete, and del_reward removes by that mark or by the deadline. Hero handicaps are
 * applied and removed under the same live id, which ties apply_handicap to handicap_live_id.
 */
#include "game/combat/c_reward.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/tables/row_access.h"
#include "game/tables/rows.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The fixed facts of a condition: its name in rows and saved records, the C_RoundData key it
// counts from, and whether recount emits a signal once it is met.
struct ConditionInfo {
  RewardCondition c;
  const char* name;
  const char* counter;
  bool announces;
};

// The rows must stand in the order of the enum, because info() uses the enum value as the index.
constexpr ConditionInfo kConditions[kRewardConditionCount] = {
    {RewardCondition::pass_stage, "pass_stage", "passed_stage", false},
    {RewardCondition::kill_normal, "kill_normal", "kill_normal", false},
    {RewardCondition::range_kill_normal, "range_kill_normal", "range_kill", false},
    {RewardCondition::melee_kill_normal, "melee_kill_normal", "melee_kill", false},
    {RewardCondition::poison_kill_normal, "poison_kill_normal", "poison_kill", false},
    {RewardCondition::refresh_shop, "refresh_shop", "refresh_shop_c", true},
    {RewardCondition::less_hurt_count, "less_hurt_count", "hurt_c", false},
    {RewardCondition::begger_award, "begger_award", "begger_award_c", true},
    {RewardCondition::demon_award, "demon_award", "demon_award_c", true},
    {RewardCondition::wheel_award, "wheel_award", "wheel_award_c", true},
};

const ConditionInfo& info(RewardCondition c) { return kConditions[static_cast<int>(c)]; }

// Whole numbers of the record: a counter or a row value cut to an int.
int whole(double v) {
  // Infinities and NaN have no int value and std::clamp lets NaN through, so they are caught
  // first. The bounds lie just inside a 32-bit int, which keeps the cast defined.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2.0e9, 2.0e9));
}

std::vector<std::string> texts(const Json& d, const char* key) { return texts_of(d, key); }

}  // namespace

std::optional<RewardCondition> reward_condition_of(std::string_view name) {
  for (const ConditionInfo& i : kConditions) {
    if (name == i.name) return i.c;
  }
  return std::nullopt;
}

const char* reward_condition_name(RewardCondition c) { return info(c).name; }
const char* reward_counter_of(RewardCondition c) { return info(c).counter; }
bool reward_announces(RewardCondition c) { return info(c).announces; }

// The status is not written, so a restored record starts open and get_reward_status has to mark it
// again.
Json RewardData::to_dic() const {
  Json d = Json::object();
  d["reward_id"] = reward_id;
  d["from"] = from;
  d["need"] = need;
  d["award_type"] = award_type;
  d["money_add"] = money_add;
  d["item"] = item;
  d["cost"] = cost;
  d["mission_id"] = mission_id;
  d["buffs_t"] = buffs_t;
  d["buffs_f"] = buffs_f;
  d["data_type"] = reward_condition_name(condition);
  d["res_stage"] = res_stage;
  d["now"] = now;
  return d;
}

std::optional<RewardData> RewardData::from_dic(const Json& d) {
  if (!d.is_object()) return std::nullopt;
  const std::optional<RewardCondition> c = reward_condition_of(text_of(d, "data_type"));
  if (!c) return std::nullopt;
  RewardData r;
  r.reward_id = int_of(d, "reward_id");
  r.from = whole(real_of(d, "from"));
  r.need = whole(real_of(d, "need"));
  r.now = whole(real_of(d, "now"));
  r.res_stage = whole(real_of(d, "res_stage"));
  r.condition = *c;
  r.buffs_t = texts(d, "buffs_t");
  r.buffs_f = texts(d, "buffs_f");
  r.money_add = int_of(d, "money_add");
  r.cost = int_of(d, "cost");
  r.mission_id = int_of(d, "mission_id");
  r.award_type = text_of(d, "award_type");
  r.item = text_of(d, "item");
  return r;
}

// Each slot captures this, so the connections are held in conns_ and must not outlive the
// component. Without a bus the record list still works, but no signal updates its progress.
C_Reward::C_Reward() {
  EventBus* bus = combat::bus();
  if (!bus) return;
  conns_.emplace_back(bus->kill_normal.connect([this](int t) { _on_kill_normal_changed(t); }));
  conns_.emplace_back(bus->refresh_shop.connect([this] { _on_refresh_shop_changed(); }));
  conns_.emplace_back(bus->hurt_count.connect([this](int t) { _on_hurt_count_changed(t); }));
  conns_.emplace_back(bus->begger_award.connect([this](int t) { _on_begger_award_changed(t); }));
  conns_.emplace_back(bus->demon_award.connect([this] { _on_demon_award_changed(); }));
  conns_.emplace_back(bus->wheel_award.connect([this](int t) { _on_wheel_award_changed(t); }));
}

C_Reward::~C_Reward() = default;

void C_Reward::disconnect_signal() { conns_.clear(); }

int C_Reward::counter(std::string_view key) const {
  const C_RoundData* rd = combat::find<C_RoundData>(node_entity_id);
  return rd ? whole(rd->get_number(key)) : 0;
}

// Must give the same id that apply_handicap stores the buff under, or del_reward would leave the
// handicap on the hero. A row without a prototype falls back to its own key.
std::string C_Reward::handicap_live_id(std::string_view row_id) {
  const BuffData* proto = C_Buff::prototype(row_id);
  if (!proto) return std::string(row_id);
  if (proto->buff_type == "start_stage") return std::string(row_id);
  return proto->buff_id;
}

bool C_Reward::apply_handicap(eng::EntityId hero, std::string_view row_id) {
  C_Buff* store = combat::find<C_Buff>(hero);
  if (!store) return false;
  BuffPtr b = C_Buff::make_buff(row_id);
  if (!b) return false;
  if (b->buff_type == "start_stage") {
    b->buff_id = std::string(row_id);
    // The id has just changed, so the kind is refreshed before the store receives the buff.
    b->refresh_kind();
  }
  b->set_atker_id(eng::kNoEntity);
  b->set_be_atker_id(hero);
  store->add_buff(std::move(b), 1);
  return true;
}

bool C_Reward::add_reward(const RewardCfg& row, int stage_id, std::string item, bool without_handicaps) {
  const std::optional<RewardCondition> c = reward_condition_of(row.condition_name);
  if (!c) return false;
  RewardData r;
  r.reward_id = row.mission_id;
  r.mission_id = row.mission_id;
  r.award_type = row.award_type;
  r.money_add = whole(row.money_add);
  r.cost = whole(row.cost);
  r.item = std::move(item);
  r.condition = *c;
  r.res_stage = stage_id + row.res_stage;
  if (!without_handicaps) {
    r.buffs_t = row.buffs_t;
    r.buffs_f = row.buffs_f;
  }
  if (*c == RewardCondition::pass_stage) {
    // Accepted at stage 3 with a condition value of 2, the record gets from 3 and need 5. Its
    // progress counts from 0 while need is a stage id, so the two are not compared; is_met goes by
    // res_stage.
    r.from = stage_id;
    r.need = stage_id + whole(row.condition_v);
  } else {
    // With 40 kills on the counter and a value of 20, from is 40 and need is 20, so the bounty is
    // met at a total of 60.
    r.from = counter(reward_counter_of(*c));
    r.need = whole(row.condition_v);
  }
  // Copied before the move below, which takes the list out of r.
  const std::vector<std::string> handicaps = r.buffs_f;
  reward_list.push_back(std::move(r));
  for (const std::string& id : handicaps) apply_handicap(node_entity_id, id);
  return true;
}

bool C_Reward::is_met(const RewardData& r, int stage_id) {
  switch (r.condition) {
    case RewardCondition::pass_stage: return stage_id >= r.res_stage;
    // Progress starts at 0 and would pass at once, so the deadline must be reached too. With need
    // 4 and deadline 5, four hurts are met at stage 5 but not at stage 4, and five hurts are not
    // met.
    case RewardCondition::less_hurt_count: return r.now <= r.need && stage_id >= r.res_stage;
    default: return r.now >= r.need;
  }
}

std::vector<RewardData>& C_Reward::get_reward_status(int stage_id) {
  for (RewardData& r : reward_list) {
    if (r.condition == RewardCondition::pass_stage) r.now = stage_id - r.from;
    // The mark is only ever set here, so a record once found complete stays complete.
    if (is_met(r, stage_id)) r.status = 1;
  }
  return reward_list;
}

void C_Reward::del_reward(int stage_id) {
  std::vector<RewardData> ended;
  std::vector<RewardData> kept;
  // Splits the list in order. The kept records go back before any handler runs, so a handler that
  // looks at reward_list no longer finds the ended ones.
  for (RewardData& r : reward_list) (r.res_stage <= stage_id || r.status == 1 ? ended : kept).push_back(std::move(r));
  reward_list = std::move(kept);
  C_Buff* store = combat::find<C_Buff>(node_entity_id);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id);
  // Without a challenge the id is empty, and the loop below then skips buffs that name a hero.
  const std::string hero = combat::challenge() ? combat::challenge()->get_character_id() : std::string();
  for (const RewardData& r : ended) {
    if (store) {
      for (const std::string& id : r.buffs_f) store->del_buff(handicap_live_id(id));
    }
    if (attr && attr->get_attr(Attr::reward_buff_trans) != 0) {
      for (const std::string& id : r.buffs_t) apply_handicap(node_entity_id, id);
    }
    if (!store || !attr) continue;
    // The store as it stands now: a handler may add or remove buffs.
    for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "end_reward", "")) {
      if (!b->hero_id.empty() && b->hero_id != hero) continue;
      // Passes four values with both ids empty, since no hit stands behind a payout.
      buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4, eng::kNoEntity,
                                eng::kNoEntity);
    }
  }
}

std::vector<std::string> C_Reward::get_e_buffs() const {
  std::vector<std::string> out;
  for (const RewardData& r : reward_list) out.insert(out.end(), r.buffs_t.begin(), r.buffs_t.end());
  return out;
}

// The saved from is kept, so the run counters must go on from their saved values; counters
// restarted at 0 would make the progress negative.
bool C_Reward::resume_reward(const Json& saved) {
  std::optional<RewardData> r = RewardData::from_dic(saved);
  if (!r) return false;
  const std::vector<std::string> handicaps = r->buffs_f;
  reward_list.push_back(std::move(*r));
  for (const std::string& id : handicaps) apply_handicap(node_entity_id, id);
  return true;
}

// Uses the total that the signal carried, or else reads the condition's own counter. Without round
// data nothing changes.
void C_Reward::recount(RewardCondition c, std::optional<int> total) {
  if (!combat::find<C_RoundData>(node_entity_id)) return;
  const int value = total ? *total : counter(reward_counter_of(c));
  bool met = false;
  for (RewardData& r : reward_list) {
    if (r.condition != c) continue;
    r.now = value - r.from;
    // For less_hurt_count this test means the limit is reached, not that the bounty is won; its
    // false announces flag keeps that from being emitted.
    met = met || r.now >= r.need;
  }
  // Emits once per recount however many records are met, and again on later recounts while a met
  // record is still in the list.
  if (met && reward_announces(c)) {
    if (EventBus* bus = combat::bus()) bus->reward_need_award.emit();
  }
}

// The total covers only kill_normal. The other three read their own counters, so those must be
// raised before the signal is emitted.
void C_Reward::_on_kill_normal_changed(int total) {
  recount(RewardCondition::kill_normal, total);
  recount(RewardCondition::range_kill_normal, std::nullopt);
  recount(RewardCondition::melee_kill_normal, std::nullopt);
  recount(RewardCondition::poison_kill_normal, std::nullopt);
}

void C_Reward::_on_hurt_count_changed(int total) { recount(RewardCondition::less_hurt_count, total); }
void C_Reward::_on_refresh_shop_changed() { recount(RewardCondition::refresh_shop, std::nullopt); }
void C_Reward::_on_begger_award_changed(int total) { recount(RewardCondition::begger_award, total); }
void C_Reward::_on_demon_award_changed() { recount(RewardCondition::demon_award, std::nullopt); }
void C_Reward::_on_wheel_award_changed(int total) { recount(RewardCondition::wheel_award, total); }

}  // namespace kel
