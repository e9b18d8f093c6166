/*
 * Draws the gates on offer, applies the chosen one and answers what the current gate changes.
 * Nearly everything hangs on the gate_id counter: enter_gate_id writes it, and current_gate turns
 * it into the row that the buff, luck, character and box methods read. At a settlement gate_end,
 * gate_stage_end_box and leave_gate must therefore all run before the next gate is entered. The
 * shared pick in DropUtil fills the gate's box.
 */
#include "game/run/gate_util.h"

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
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/drop_util.h"
#include "game/run/random_util.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// w[i] + lucky[i] x luck, over the length of w.
std::vector<double> lucky_weights(const Row& row, const char* w, const char* lucky, double luck) {
  std::vector<double> out = reals_of(row, w);
  const std::vector<double> l = reals_of(row, lucky);
  // A weight of 20 with a luck weight of 2 and 5 luck becomes 30; a weight without a luck partner
  // stays as it is.
  for (size_t i = 0; i < out.size() && i < l.size(); ++i) out[i] += l[i] * luck;
  return out;
}

// The buffs of the current gate when it is of that kind.
std::vector<std::string> gate_buffs(eng::EntityId id, std::string_view kind) {
  const Row* row = GateUtil::current_gate(id);
  // A row has a single buff_type, so a gate gives buffs to just one of the three kinds and an
  // empty list to the others.
  if (!row || text_of(*row, "buff_type") != kind) return {};
  return texts_of(*row, "buffs");
}

}  // namespace

std::optional<RowKey> GateUtil::get_cfg_id(int stage, const CfgTable& table) { return DropUtil::get_cfg_id(stage, table); }

const Row* GateUtil::current_gate(eng::EntityId id) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !rd) return nullptr;
  const auto gate = static_cast<int64_t>(rd->get_number("gate_id"));
  return gate == 0 ? nullptr : s->setting().gate_info.row(RowKey(gate));
}

std::vector<int64_t> GateUtil::gate_list(eng::EntityId id) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !rd) return {};
  const int stage = static_cast<int>(rd->get_number("passed_stage"));
  const CfgTable& rules = s->setting().random_rule;
  const std::optional<RowKey> key = get_cfg_id(stage, rules);
  const Row* row = key ? rules.row(*key) : nullptr;
  std::vector<int64_t> gates = row ? rand_gate_list(id, stage, *row, 3) : std::vector<int64_t>{};
  // Stored even when empty, so that a stage without a rule does not leave the previous offer
  // standing.
  rd->set_type_v("next_gate_list", gates);
  return gates;
}

std::vector<int64_t> GateUtil::rand_gate_list(eng::EntityId id, int, const Row& row, int count) {
  std::vector<int64_t> pool = ints_of(row, "gate_id_list");
  std::vector<double> weights = lucky_weights(row, "w_list", "lucky_w_list", DropUtil::luck_of(id));
  // Makes both lists equally long, with weight 0 for gates that have none, so that one index can
  // erase from both below.
  weights.resize(pool.size(), 0.0);
  std::vector<int64_t> out;
  for (int n = 0; n < count && !pool.empty(); ++n) {
    // When no weight can be drawn the last gate left in the pool is taken, so the offer still
    // fills up. Drawing index 1 from gates 4, 7, 9 leaves 4, 9 for the next turn, which is what
    // keeps the gates distinct.
    size_t i = RandomUtil::random_w_list(weights).value_or(pool.size() - 1);
    i = std::min(i, pool.size() - 1);
    out.push_back(pool[i]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

void GateUtil::enter_gate_id(eng::EntityId id, int64_t gate_id) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !rd) return;
  // Must come before current_gate, which reads this counter. From here on leave_gate can no longer
  // find the previous gate's buffs, so it has to have run already.
  rd->set_type_v("gate_id", gate_id);
  const Row* row = current_gate(id);
  if (!row) {
    eng::log_warning(eng::cat("gate ", gate_id, " has no row in gate_info; it changes nothing"));
  } else {
    if (text_of(*row, "buff_type") == "f") {
      if (C_Buff* store = combat::find<C_Buff>(id)) store->set_by_cfg(texts_of(*row, "buffs"), id);
    }
    const std::vector<double> discounts = reals_of(*row, "shop_discount");
    // Without discounts in the row the stored shop_discount is left as it was.
    if (const double* d = RandomUtil::random_list_index(discounts)) rd->set_type_v("shop_discount", *d);
  }
  s->music_res().ui_sound_play("door");
}

void GateUtil::leave_gate(eng::EntityId id) {
  C_Buff* store = combat::find<C_Buff>(id);
  if (!store) return;
  // Finds the buffs through the current gate rather than a record of what was applied, so gate_id
  // must still be the gate that put them on.
  for (const std::string& b : gate_buffs(id, "f")) store->del_buff(b);
}

void GateUtil::gate_end(eng::EntityId id) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  C_Buff* store = combat::find<C_Buff>(id);
  if (!attr || !store) return;
  // A settlement firing: a record of the row with the hero as victim, never held.
  for (const std::string& b : get_gate_end_buffs(id)) {
    BuffPtr once = C_Buff::make_buff(b);
    if (!once) continue;
    once->set_be_atker_id(id);
    buff_handlers().call_role(once->fire_func, once->fire_handler, *attr, once->fire_func_args(), *once, 2);
  }
  // The store is searched only after the loop above, so the search sees whatever those firings
  // changed in it.
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "end_stage", "")) {
    buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4);
  }
}

std::optional<std::vector<std::string>> GateUtil::gate_stage_end_box(eng::EntityId id) {
  Services* s = services_if_any();
  const Row* gate = current_gate(id);
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !gate || !rd) return std::nullopt;
  const std::string drop_id = text_of(*gate, "drop_id");
  // None says that the gate has no box of its own; the empty box returned further down says that
  // it has one with nothing in it.
  if (drop_id.empty()) return std::nullopt;
  // The hero's luck alone: gate_lucky is not added here as it is for the kill boxes.
  const double luck = DropUtil::luck_of(id);
  std::vector<std::string> box;
  const std::vector<int64_t> counts = ints_of(*gate, "drop_count_array");
  const std::optional<size_t> ci =
      RandomUtil::random_w_list(lucky_weights(*gate, "count_w_list", "count_lucky_w_list", luck));
  if (!ci || *ci >= counts.size()) return box;
  // The draw gives a position, not the count itself: with counts 1, 2, 4 index 2 means four items.
  const int64_t count = counts[*ci];
  // No fallback row: a gate box after a stage the rule table lacks holds nothing.
  const auto stage = static_cast<int64_t>(rd->get_number("passed_stage"));
  const Row* rule = s->setting().base_gate_stage_drop_rule.row(RowKey(stage));
  if (!rule) {
    eng::log_warning(eng::cat("base_gate_stage_drop_rule has no row for stage ", stage, "; the gate box is empty"));
    return box;
  }
  const std::string n = std::to_string(int_of(*gate, "drop_rule_idx"));
  // The row's index picks the column pair: 2 reads w_list2 and lucky_w_list2. The joined names are
  // temporaries that live until the call returns, long enough for their c_str pointers.
  const std::vector<double> rarity_w =
      lucky_weights(*rule, ("w_list" + n).c_str(), ("lucky_w_list" + n).c_str(), luck);
  const std::vector<std::string> excluded = s->challenge().run_data().exclude_item_ids();
  for (int64_t i = 0; i < count; ++i) {
    const std::optional<size_t> r = RandomUtil::random_w_list(rarity_w);
    // The weights do not change during the loop, so a draw that finds nothing ends it.
    if (!r) break;
    if (auto item = DropUtil::pick(drop_id, static_cast<int>(*r) + 1, box, excluded)) box.push_back(std::move(*item));
  }
  return box;
}

std::vector<std::string> GateUtil::get_monster_buffs(eng::EntityId id) { return gate_buffs(id, "t"); }

std::vector<std::string> GateUtil::get_gate_end_buffs(eng::EntityId id) { return gate_buffs(id, "r"); }

std::string GateUtil::get_gate_npc(eng::EntityId id) {
  const Row* row = current_gate(id);
  return row ? text_of(*row, "npc") : std::string();
}

// Zero is the neutral value, since drop_list adds this to the hero's luck without asking whether
// there is a gate.
double GateUtil::get_gate_lucky(eng::EntityId id) {
  const Row* row = current_gate(id);
  return row ? real_of(*row, "gate_lucky") : 0.0;
}

}  // namespace kel
