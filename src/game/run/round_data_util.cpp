/*
 * Moves the hero's run through its stages. stage_pass counts the stage and decides whether the run
 * is over, pass_stage_end gathers the drops, gates and visiting characters of the settlement into
 * one result, and next_stage_enter opens the next fight. They work on the same C_RoundData
 * counters, so their order matters: the stage id read at the settlement is the one stage_pass has
 * raised, and the gold mark set on entry is what the next settlement subtracts. The remaining
 * functions read or set single counters, sweep layers, or build and restore the check point's
 * snapshot.
 */
#include "game/run/round_data_util.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/begger_util.h"
#include "game/run/drop_util.h"
#include "game/run/gate_util.h"
#include "game/run/reward_util.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

C_RoundData* round_of(eng::EntityId id) { return combat::find<C_RoundData>(id); }

ChallengeService* run_frame() {
  Services* s = services_if_any();
  return s ? s->challenge_if_any() : nullptr;
}

// Every buff of the hero of a trigger kind with no target, fired with (arguments, buff, 0, 0).
void fire_own_buffs(eng::EntityId id, std::string_view buff_type) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  C_Buff* store = combat::find<C_Buff>(id);
  if (!attr || !store) return;
  // The handlers run for their effect on the hero, and what they return is dropped.
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), buff_type, "")) {
    buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4);
  }
}

// The row of a stage-keyed character table for the stage, without a fallback: the rest-room
// characters exist only for the stages their tables list.
const Row* stage_row(const CfgTable& table, int stage) { return table.row(RowKey(static_cast<int64_t>(stage))); }

// Whether the character is open at this stage and difficulty (`diffc_stage`).
bool open_at(const Row* row, eng::EntityId id) {
  if (!row) return false;
  const C_RoundData* rd = round_of(id);
  const int64_t diff = rd ? static_cast<int64_t>(rd->get_number("difficulty")) : 0;
  const Json* flags = cell_of(*row, "diffc_stage");
  // Difficulty counts from 1 and the flags from 0, so difficulty 1 reads the first flag. A
  // difficulty beyond the list, or the 0 used when there is no round data, means closed.
  if (!flags || !flags->is_array() || diff < 1 || diff > static_cast<int64_t>(flags->size())) return false;
  const Json& f = (*flags)[static_cast<size_t>(diff - 1)];
  return f.is_boolean() ? f.get<bool>() : as_real(f) != 0.0;
}

double attr_of(eng::EntityId id, Attr a) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  return attr ? attr->get_attr(a) : 0.0;
}

// Beggar, demon and wheel: open, then forced by the gate, else a real draw in [0, 100]
// below the row's chance plus the hero's bonus.
bool npc_opens(eng::EntityId id, const CfgTable& table, const char* kind, Attr bonus) {
  // A stage without a row is closed even when the gate names the character, because the gate is
  // asked only after open_at has agreed.
  const Row* row = stage_row(table, RoundDataUtil::get_stage_id(id));
  if (!open_at(row, id)) return false;
  if (GateUtil::get_gate_npc(id) == kind) return true;
  // An appear_prob of 20 with a bonus of 5 opens on draws below 25. The global generator is used
  // only when this line is reached, so a closed or forced character takes no draw from it.
  return eng::global_rng().randf_range(0.0, 100.0) < real_of(*row, "appear_prob") + attr_of(id, bonus);
}

}  // namespace

// --- the three moments of a stage

void RoundDataUtil::stage_pass(eng::EntityId id) {
  ChallengeService* frame = run_frame();
  C_RoundData* rd = round_of(id);
  if (!frame || !rd) return;
  frame->set_battle_status(false);
  // The count goes up before anything reads it: the comparison with max_stage, the career save and
  // the update sent at the end all see the stage just finished.
  rd->round_type_add("passed_stage", 1);
  // With a max_stage of 10, the pass that takes passed_stage from 9 to 10 ends the run. The flag
  // is written on every pass, so it is also set back to false.
  frame->is_game_over = rd->get_number("passed_stage") == rd->get_number("max_stage");
  if (frame->is_game_over) frame->run_record().game_over_save_data(id);
  reset_hp(id);
  reset_refresh_count(id);
  clear_effect();
  frame->run_data().clear_demon_items();
  frame->run_record().send_update(get_stage_id(id));
}

StageEndResult RoundDataUtil::pass_stage_end(eng::EntityId id) {
  StageEndResult out;
  ChallengeService* frame = run_frame();
  if (!frame || !round_of(id)) return out;
  // Taken first, so that gold added by later steps, such as end_add_money, does not count as
  // earned in the stage.
  set_now_stage_add_money(id);
  // The list is read before gate_end runs, so it reflects the gate's state at the start of the
  // settlement.
  out.gate_end_buffs = GateUtil::get_gate_end_buffs(id);
  GateUtil::gate_end(id);
  end_add_money(id);
  reset_hp(id);
  out.normalbox = DropUtil::stage_end_normal_box(id);
  out.elitebox = DropUtil::stage_end_elite_box(id);
  out.gatebox = GateUtil::gate_stage_end_box(id);
  // Moves the kill marks up to the current totals, and so must follow the drop boxes, which pay
  // for kills since the last settlement. With 50 kills and a mark of 30, the 20 new ones would be
  // lost if the mark moved first.
  set_kill_data(id);
  out.gate_list = GateUtil::gate_list(id);
  // Only read here; the bounty box is emptied in next_stage_enter, so the items remain stored
  // while the settlement is open.
  out.rewardbox = frame->bounties().get_reward_box(id);
  BeggerUtil::check_begger_buff(id);
  // The base price of paid shop refreshes: the stage id + 1.
  if (C_RoundData* rd = round_of(id)) rd->refresh_price = get_stage_id(id) + 1;
  GateUtil::leave_gate(id);
  out.is_gamble = is_gamble(id);
  out.is_begger = is_begger(id);
  out.is_demon = is_demon(id);
  out.is_wheel = is_wheel(id);
  out.is_shop = true;
  return out;
}

void RoundDataUtil::next_stage_enter(eng::EntityId id) {
  ChallengeService* frame = run_frame();
  if (!frame || !round_of(id)) return;
  frame->set_battle_status(true);
  // The buffs fire before the gold mark is set, so any gold they bring belongs to the starting
  // amount and not to the stage's earnings.
  fire_own_buffs(id, "start_stage");
  set_enter_stage_money(id);
  frame->bounties().reset_reward_box(id);
}

// --- run counters

int RoundDataUtil::get_stage_id(eng::EntityId id) {
  const C_RoundData* rd = round_of(id);
  return rd ? static_cast<int>(rd->get_number("passed_stage")) : 0;
}

double RoundDataUtil::get_shop_discount(eng::EntityId id) {
  const C_RoundData* rd = round_of(id);
  // 100 is the value when there is no hero, and also the fallback handed to as_real for the stored
  // value.
  return rd ? as_real(rd->get_type_v("shop_discount"), 100.0) : 100.0;
}

int RoundDataUtil::get_begger_count(eng::EntityId id) {
  const C_RoundData* rd = round_of(id);
  return rd ? rd->begger_count : 0;
}

double RoundDataUtil::get_begger_lucky(eng::EntityId id) {
  const C_RoundData* rd = round_of(id);
  return rd ? rd->begger_lucky : 0;
}

Json* RoundDataUtil::get_round_data_struct(eng::EntityId id) {
  C_RoundData* rd = round_of(id);
  // Points into the component itself, so writes through it change the run at once, and it must not
  // be kept after the component is gone.
  return rd ? &rd->round_data_dic() : nullptr;
}

void RoundDataUtil::choose_difficulty(eng::EntityId id, int v) {
  if (C_RoundData* rd = round_of(id)) rd->set_type_v("difficulty", v);
}

void RoundDataUtil::choose_chapter(eng::EntityId id, int v) {
  if (C_RoundData* rd = round_of(id)) rd->set_type_v("chapter", v);
}

void RoundDataUtil::reset_refresh_count(eng::EntityId id) {
  // Overwrites the count instead of adding to it, so free refreshes left over from an earlier
  // settlement do not pile up.
  if (C_RoundData* rd = round_of(id)) rd->set_type_v("refresh_free_count", attr_of(id, Attr::shop_refresh_count));
}

void RoundDataUtil::cost_refresh_count(eng::EntityId id) {
  if (C_RoundData* rd = round_of(id)) rd->round_type_add("refresh_free_count", -1);
}

void RoundDataUtil::reset_hp(eng::EntityId id) {
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(id)) attr->hp_add(attr->get_attr(Attr::max_hp), id);
}

void RoundDataUtil::end_add_money(eng::EntityId id) {
  ChallengeService* frame = run_frame();
  // floor rounds towards the lower number on both sides of 0: 2.7 gives 2 gold, while -0.5 takes
  // 1.
  if (frame && round_of(id)) frame->run_data().add_gold(std::floor(attr_of(id, Attr::money_add)));
}

void RoundDataUtil::set_kill_data(eng::EntityId id) {
  C_RoundData* rd = round_of(id);
  if (!rd) return;
  rd->set_type_v("last_kill_normal", rd->get_type_v("kill_normal"));
  rd->set_type_v("last_kill_elite", rd->get_type_v("kill_elite"));
}

void RoundDataUtil::set_now_stage_add_money(eng::EntityId id) {
  // Entering with 100 gold and finishing with 140 gives 40; the result is negative when the hero
  // ends with less than on entry.
  if (C_RoundData* rd = round_of(id)) rd->now_stage_add_money = rd->money() - rd->enter_stage_money;
}

void RoundDataUtil::set_enter_stage_money(eng::EntityId id) {
  if (C_RoundData* rd = round_of(id)) rd->enter_stage_money = rd->money();
}

// --- the layers

void RoundDataUtil::clear_effect() {
  Gd* g = gd_if_any();
  if (!g) return;
  clear_layer(g->effectlayer.get());
  clear_layer(g->under_effect_layer.get());
}

void RoundDataUtil::clear_baby() {
  if (Gd* g = gd_if_any()) clear_layer(g->babylayer.get());
}

// --- who opens

bool RoundDataUtil::is_gamble(eng::EntityId id) { return RewardUtil::is_gamble(id); }

bool RoundDataUtil::is_begger(eng::EntityId id) {
  Services* s = services_if_any();
  return s && npc_opens(id, s->setting().begger, "begger", Attr::npc_begger);
}

bool RoundDataUtil::is_demon(eng::EntityId id) {
  Services* s = services_if_any();
  return s && npc_opens(id, s->setting().demon, "demon", Attr::npc_demon);
}

bool RoundDataUtil::is_wheel(eng::EntityId id) {
  Services* s = services_if_any();
  return s && npc_opens(id, s->setting().wheel, "wheel", Attr::npc_wheel);
}

// --- the snapshot

Json RoundDataUtil::attr_to_dic(eng::EntityId id) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  return attr ? attr->attr_to_dic() : Json::object();
}

void RoundDataUtil::dic_to_attr(eng::EntityId id, const Json& saved) {
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(id)) attr->dic_to_attr(saved);
}

Json RoundDataUtil::buff_to_dic(eng::EntityId id) {
  C_Buff* store = combat::find<C_Buff>(id);
  return store ? store->buff_to_dic() : Json::object();
}

void RoundDataUtil::dic_to_buff(eng::EntityId id, const Json& saved) {
  if (C_Buff* store = combat::find<C_Buff>(id)) store->dic_to_buff(saved, id);
}

Json RoundDataUtil::check_point_round_data(eng::EntityId id) {
  C_RoundData* rd = round_of(id);
  if (!rd) return Json::object();
  // Both snapshots are written into the live map before it is copied, so the copy contains them,
  // and each new check point replaces the previous ones.
  rd->set_type_v("buff_data_list", buff_to_dic(id));
  rd->set_type_v("attr_rec", attr_to_dic(id));
  Json copy = rd->round_data_dic();
  // Set on the copy only; the live run keeps the free refreshes it still has.
  copy["refresh_free_count"] = 0;
  return copy;
}

}  // namespace kel
