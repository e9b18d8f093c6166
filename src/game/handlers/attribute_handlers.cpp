// Attribute grants on a fighter and their removal: the handlers by which equipment,
// treasures, suits, bounties, gates, gambles, hero skills and monster statuses add to or
// take from named attributes while they last.
//
// Every grant goes through the attribute set's add_name_attr, which applies the run's caps
// and floors, and books on the buff's ledger what the attribute really moved by, so that a
// removal gives back exactly what was granted: a grant half swallowed by a cap is only half
// taken back. Accumulating grants add to the ledger; replacing grants give the whole
// ledger back before they grant anew; removal handlers give back the whole ledger or the
// share of the layers removed.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/aura_effect.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/handlers/attr_ledger.h"
#include "game/handlers/handler_families.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFiveForceSeconds = 10.0;

auto adder(C_RoleAttr& self) {
  return [&self](const std::string& name, double v) { return self.add_name_attr(name, v); };
}

// Grants `amount` and books what really moved.
void grant(C_RoleAttr& self, BuffData& b, std::string_view name, double amount) {
  b.temp_value += self.add_name_attr(name, amount);
}

// The stored field under a name (0 for a name that is no field).
double field_of(const C_RoleAttr& self, std::string_view name) {
  auto a = attr_from_name(name);
  return a ? self.attr.get(*a) : 0.0;
}

// One grant of the arguments: "v" the value, "%" that percent of the stored field.
double one_grant(const C_RoleAttr& self, const Json& args, std::string_view name) {
  return ledger::amount_of(view_of(args, "attrType"), real_of(args, "attrValue"), field_of(self, name));
}
// The same for the handlers that take only "v".
double one_value(const Json& args) { return view_of(args, "attrType") == "v" ? real_of(args, "attrValue") : 0.0; }

// The layers a grant counts: layer_count, at most max_layer when a cap is set.
int capped_layers(const BuffData& b) {
  return b.max_layer != 0 && b.layer_count > b.max_layer ? b.max_layer : b.layer_count;
}

// Whether the removal being handled was of an application beyond the cap, which granted
// nothing (the store has lowered r_layer_count already).
bool beyond_cap(const BuffData& b) { return b.max_layer != 0 && b.r_layer_count >= b.max_layer; }

void play_buff_up() {
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("sound_buff_up");
}

void refresh_collector(C_RoleAttr& self, const BuffData& b) {
  if (auto* p = dynamic_cast<Player*>(combat::node_of(b.be_attacker))) {
    const double s = (100.0 + self.get_attr(Attr::pick_up_rate)) / 100.0;
    p->set_collect_size({s, s});
  }
}

// --- grants

// Grants run on every purchase and status cast: the texts are read in place, not copied.
HandlerResult set_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (auto aura = aura_kind(view_of(b.param(), "aura"))) {
    spawn_aura(combat::node_of(b.be_attacker), *aura, b.alive_time);
  }
  b.temp_name = view_of(c.args, "attrName");
  if (b.max_layer != 0 && b.layer_count > b.max_layer) return {};
  grant(self, b, b.temp_name, one_grant(self, c.args, b.temp_name));
  return {};
}

HandlerResult set_suit_attr(C_RoleAttr& self, const HandlerCall& c) {
  set_attr(self, c);
  player_items().suit_instead_count_changed(c.buff.be_attacker, real_of(c.args, "attrValue"));
  return {};
}

HandlerResult set_attr_collector(C_RoleAttr& self, const HandlerCall& c) {
  set_attr(self, c);
  refresh_collector(self, c.buff);
  return {};
}

// Replacing: one grant of value x layers stands, whatever was granted before.
// What a timed grant's row says, read once per row.
struct TimedGrantArgs {
  std::string attr_name;
  double value = 0.0;
  static TimedGrantArgs parse(const Json& args) { return {text_of(args, "attrName"), one_value(args)}; }
};

double timed_amount(const BuffData& b, const TimedGrantArgs& a) { return a.value * std::min(b.layer_count, b.max_layer); }

// A renewal at the strength already granted in full (a timed status recast at its cap on
// every hit) leaves the grant as it stands. The amounts are compared first: a growing stack
// differs there, and then no name is compared.
bool timed_grant_stands(const BuffData& b, const TimedGrantArgs& a) {
  return b.temp_value == timed_amount(b, a) && !b.temp_name.empty() && b.temp_name == a.attr_name;
}

bool set_time_attr_idle(const BuffData& held, const BuffData& renewal) {
  return timed_grant_stands(held, renewal.own_up_args_as<TimedGrantArgs>());
}

HandlerResult set_time_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  std::optional<TimedGrantArgs> scratch;
  const TimedGrantArgs& a = b.up_args_as(c.args, scratch);
  if (timed_grant_stands(b, a)) return {};
  const std::string_view name = a.attr_name;
  const double amount = timed_amount(b, a);
  ledger::take_back_all(b, adder(self));
  b.temp_name = name;
  b.temp_value = 0.0;
  grant(self, b, b.temp_name, amount);
  if (self.is_player() && amount > 0) play_buff_up();
  return {};
}

HandlerResult set_layer_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (b.max_layer != 0 && b.layer_count >= b.max_layer) return {};
  b.layer_count += 1;
  return set_attr(self, c);
}

HandlerResult set_attr_layer_count(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  grant(self, b, name, one_grant(self, c.args, name) * capped_layers(b));
  return {};
}

HandlerResult set_attr_layer_count_base(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  grant(self, b, name, one_value(c.args) * capped_layers(b) * self.get_attr(view_of(c.args, "baseAttrName")));
  return {};
}

// Once per spell (standing still): granted until the down handler clears the flag.
HandlerResult fire_set_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (b.no_need_fire != 0) return {};
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  grant(self, b, name, one_grant(self, c.args, name) * b.layer_count);
  b.no_need_fire = 1;
  return {};
}

HandlerResult clear_attr_only(C_RoleAttr& self, const HandlerCall& c) {
  ledger::take_back_all(c.buff, adder(self));
  return {};
}

HandlerResult set_attr_reset(C_RoleAttr& self, const HandlerCall& c) {
  if (c.buff.no_need_fire != 0) return {};
  clear_attr_only(self, c);
  set_attr_layer_count(self, c);
  c.buff.no_need_fire = 1;
  return {};
}

HandlerResult rand_set_attr(C_RoleAttr& self, const HandlerCall& c) {
  const Row* list = cell_of(c.args, "attrList");
  if (!list || !list->is_array() || list->empty()) {
    eng::log_warning(eng::cat("rand_set_attr of buff ", c.buff.buff_id, ": no attrList to draw from"));
    return {};
  }
  const auto n = static_cast<std::int64_t>(list->size());
  const Json& pick = (*list)[static_cast<size_t>(eng::global_rng().randi_range(0, n - 1))];
  if (!pick.is_array() || pick.size() < 2 || !pick[0].is_string() || !pick[1].is_number()) {
    eng::log_warning(eng::cat("rand_set_attr of buff ", c.buff.buff_id, ": an attrList entry is not [name, amount]"));
    return {};
  }
  const std::string name = pick[0].get<std::string>();
  Json args = {{"attrName", name}, {"attrType", "v"}, {"attrValue", pick[1]}};
  clear_attr_only(self, c);
  set_attr_layer_count(self, HandlerCall{args, c.buff, c.attacker, c.victim, c.values});
  spawn_aura(combat::node_of(c.buff.be_attacker), AuraEffect::Kind::five_force, kFiveForceSeconds,
             five_force_tint(name));
  play_buff_up();
  eng::log_info(eng::cat("rand_set_attr: ", name, " ", pick[1].dump()));
  return {};
}

// Replacing: the grant follows the watched value in `sum`.
HandlerResult change_set_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  ledger::take_back_all(b, adder(self));
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  grant(self, b, name, b.sum * one_value(c.args) * b.layer_count);
  return {};
}

HandlerResult change_set_attr_start(C_RoleAttr& self, const HandlerCall& c) {
  if (c.buff.max_layer != 0 && c.buff.layer_count >= c.buff.max_layer) return {};
  return change_set_attr(self, c);
}

// The counter a buff watches starts from its value now.
HandlerResult set_buff_attr_round(C_RoleAttr&, const HandlerCall& c) {
  if (C_RoundData* rd = combat::find<C_RoundData>(c.buff.be_attacker)) {
    c.buff.sum = rd->get_number(text_of(c.args, "attrName"));
  }
  return {};
}

// --- removal

HandlerResult clear_attr(C_RoleAttr& self, const HandlerCall& c) {
  ledger::clear_attr(c.buff, adder(self));
  return {};
}

HandlerResult clear_fire_attr(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (b.temp_name.empty()) return {};
  ledger::take_back_all(b, adder(self));
  b.no_need_fire = 0;
  return {};
}

int removal_count(const Json& args) { return static_cast<int>(int_of(args, "count", 1)); }

// One removal of `count` layers: nothing for an application beyond the cap, the whole
// grant when the count is the cap or the removal takes the last layers, else the layers'
// share. An uncapped row worn several times gives back one copy's share, so the copies
// still held keep theirs.
void take_back_layers(C_RoleAttr& self, BuffData& b, int count) {
  if (beyond_cap(b)) return;
  if (count == b.max_layer || (b.max_layer == 0 && count >= b.layer_count)) {
    ledger::clear_attr(b, adder(self));
    return;
  }
  if (b.temp_name.empty() || b.layer_count <= 0) return;
  b.temp_value += self.add_name_attr(b.temp_name, -ledger::layer_share(b, count));
  b.layer_count -= count;
}

HandlerResult clear_layer_count_attr(C_RoleAttr& self, const HandlerCall& c) {
  take_back_layers(self, c.buff, removal_count(c.args));
  return {};
}

HandlerResult clear_layer_count_attr_suit(C_RoleAttr& self, const HandlerCall& c) {
  if (beyond_cap(c.buff)) return {};
  const int count = removal_count(c.args);
  take_back_layers(self, c.buff, count);
  player_items().suit_instead_count_changed(c.buff.be_attacker, -count);
  return {};
}

HandlerResult clear_layer_count_attr_collector(C_RoleAttr& self, const HandlerCall& c) {
  if (beyond_cap(c.buff)) return {};
  take_back_layers(self, c.buff, removal_count(c.args));
  refresh_collector(self, c.buff);
  return {};
}

HandlerResult clear_buff_layer_count(C_RoleAttr&, const HandlerCall& c) {
  c.buff.layer_count = 0;
  c.buff.r_layer_count = 0;
  return {};
}

}  // namespace

void register_attribute_handlers(HandlerRegistry& reg) {
  reg.add_role("set_attr", set_attr);
  reg.add_role("set_suit_attr", set_suit_attr);
  reg.add_role("set_attr_collector", set_attr_collector);
  reg.add_role("set_time_attr", set_time_attr, set_time_attr_idle);
  reg.add_role("set_layer_attr", set_layer_attr);
  reg.add_role("set_attr_layer_count", set_attr_layer_count);
  reg.add_role("set_attr_layer_count_base", set_attr_layer_count_base);
  reg.add_role("fire_set_attr", fire_set_attr);
  reg.add_role("set_attr_reset", set_attr_reset);
  reg.add_role("rand_set_attr", rand_set_attr);
  reg.add_role("change_set_attr_start", change_set_attr_start);
  reg.add_role("change_set_attr", change_set_attr);
  reg.add_role("set_buff_attr_round", set_buff_attr_round);
  reg.add_role("clear_attr", clear_attr);
  reg.add_role("clear_attr_only", clear_attr_only);
  reg.add_role("clear_fire_attr", clear_fire_attr);
  reg.add_role("clear_layer_count_attr", clear_layer_count_attr);
  reg.add_role("clear_layer_count_attr_suit", clear_layer_count_attr_suit);
  reg.add_role("clear_layer_count_attr_collector", clear_layer_count_attr_collector);
  reg.add_role("clear_buff_layer_count", clear_buff_layer_count);
}

}  // namespace kel
