#include "game/combat/c_role_attr.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/buff_selection.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/event_bus.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kDefConst = 15.0;

// The trigger and target texts read here on every hit, tick and heal, as codes once.
struct Kinds {
  TypeCode hp_condition = type_code("hp_condition"), dead = type_code("dead"), be_hit = type_code("be_hit");
  TypeCode none = type_code(""), f = type_code("f"), t = type_code("t");
};
const Kinds& kinds() {
  static const Kinds k;
  return k;
}

void warn_once(const std::string& msg) {
  static std::unordered_set<std::string> seen;
  if (seen.insert(msg).second) eng::log_warning(msg);
}

}  // namespace

// Halves go upward; the small allowance keeps a stored 12.345 (really 12.3449999...) a half.
double C_RoleAttr::snap_hundredths(double v) { return std::floor(v * 100.0 + 0.5 + 1e-7) / 100.0; }


double apply_armour(double value, double def, double damage_reduce) {
  if (def >= 0) {
    value *= 1.0 - std::min(0.7, def / (def + kDefConst));
  } else {
    value *= 1.0 + std::min(0.7, -def / (-def + kDefConst));
  }
  return value * (1.0 - damage_reduce);
}

double whole_damage(double value) {
  // The allowance only absorbs representation error (100 × 0.7 must stay 70, not 69).
  if (value > 1.0) return std::floor(value + 1e-9 * std::max(1.0, std::abs(value)));
  if (value > 0.0) return 1.0;
  return 0.0;
}

// --- reading

double C_RoleAttr::get_attr(std::string_view name) const {
  if (name.empty() || name == "money") return 0.0;
  auto a = attr_from_name(name);
  if (!a) {
    warn_once(eng::cat("get_attr: '", name, "' is not an attribute; it reads 0"));
    return 0.0;
  }
  return get_attr(*a);
}

// --- changing

double C_RoleAttr::bounded(Attr a, double value) const {
  // Caps and floors hold only while a player exists; the caps are the player's and bind
  // every fighter, monsters and hazards included.
  C_RoundData* rd = combat::player_round_data();
  if (!rd) return value;
  const Json& caps = rd->attr_caps();
  if (caps.is_object() && !caps.empty()) {
    auto it = caps.find(attr_name(a));
    if (it != caps.end() && it->is_number() && as_real(*it) < value) return as_real(*it);
  }
  for (const auto& [fa, floor] : lock_attr_min_dic) {
    if (fa == a && floor > value) return floor;
  }
  return value;
}

void C_RoleAttr::after_change(Attr a, bool refill) {
  const bool max_change = a == Attr::max_hp || a == Attr::max_hp_rate;
  if (a == Attr::max_hp && refill) {
    attr.set(Attr::hp, std::max(get_attr(Attr::max_hp), 1.0));
  } else if (max_change) {
    // A lowered maximum takes the hit points with it (in battle the hero's hit points do not
    // follow a raise, but they must never stand above the maximum).
    const double top = std::max(get_attr(Attr::max_hp), 1.0);
    if (attr.get(Attr::hp) > top) attr.set(Attr::hp, top);
  }
  if (is_player()) {
    if (EventBus* bus = combat::bus()) {
      bus->role_attr_changed.emit();
      if (max_change) bus->hp_changed.emit();
    }
  }
}

double C_RoleAttr::add_name_attr(std::string_view name, double v) {
  if (name == "refresh_free_count") {
    // Not an attribute: the player's free shop refreshes grow by exactly one.
    if (C_RoundData* rd = combat::player_round_data()) rd->round_type_add("refresh_free_count", 1);
    if (is_player()) {
      if (EventBus* bus = combat::bus()) bus->role_attr_changed.emit();
    }
    return 0.0;
  }
  auto a = attr_from_name(name);
  if (!a) {
    warn_once(eng::cat("add_name_attr: '", name, "' is not an attribute; nothing changes"));
    return 0.0;
  }
  const double before = attr.get(*a);
  const double wanted = before + v;
  const double now = bounded(*a, wanted);
  attr.set(*a, now);
  // Unclamped, the amount is v itself: a difference of two reals could be off in the last bit.
  const double applied = now == wanted ? v : now - before;
  const bool hero_in_battle = combat::battle_on() && is_player();
  after_change(*a, !hero_in_battle);
  return applied;
}

void C_RoleAttr::modify_attr(std::string_view name, double v) {
  auto a = attr_from_name(name);
  if (!a) {
    warn_once(eng::cat("modify_attr: '", name, "' is not an attribute; nothing changes"));
    return;
  }
  attr.set(*a, bounded(*a, v));
  after_change(*a, true);
  if (*a == Attr::max_hp && !is_player()) {
    if (EventBus* bus = combat::bus()) bus->hp_changed.emit();
  }
}

// --- damage and healing

void C_RoleAttr::fire_hp_condition(int fire_type, double v) {
  C_Buff* store = combat::find<C_Buff>(entity_id());
  if (!store) return;
  const double hp_now = hp();
  for (BuffData* b : BuffSelection(store, kinds().hp_condition, kinds().none)) {
    if (fire_type == 0) {
      if (b->cd == 0 ? !(v > 0) : hp_now > b->cd) continue;
    } else {
      if (b->cd == 0 ? hp_now != get_attr(Attr::max_hp) : hp_now < b->cd) continue;
    }
    Json copy = b->fire_func_args();
    copy["fire_type"] = fire_type;
    buff_handlers().call_role(b->fire_func, b->fire_handler, *this, copy, *b, 4);
  }
}

bool C_RoleAttr::hp_loss_kills(double v) const {
  const double shield = attr.get(Attr::sheild);
  const double rest = shield != 0 ? (shield > v ? 0.0 : v - shield) : v;
  return !(hp() - rest > 0);
}

double C_RoleAttr::hp_lose(double v, eng::EntityId attacker, eng::EntityId victim) {
  double& shield = attr.ref(Attr::sheild);
  if (shield != 0) {
    if (shield > v) {
      shield -= v;
      v = 0;
    } else {
      v -= shield;
      shield = 0;
    }
  }
  // Even a hit the shield took whole restarts the shield's quiet time.
  no_hurt_ns_ = 0;
  double& hp_ref = attr.ref(Attr::hp);
  const double before = hp_ref;
  if (hp_ref - v > 0) {
    hp_ref -= v;
  } else {
    hp_ref = 0;
    if (before > 0 && (role_type == "normal" || role_type == "elite")) {
      if (C_RoundData* rd = combat::find<C_RoundData>(attacker)) {
        if (role_type == "normal") {
          rd->kill_normal_add();
        } else {
          rd->kill_elite_add();
        }
      }
    }
  }
  if (is_player()) {
    fire_hp_condition(0, v);
    if (hp() <= 0) {
      if (C_Buff* store = combat::find<C_Buff>(entity_id())) {
        const eng::EntityId me = victim != eng::kNoEntity ? victim : entity_id();
        for (BuffData* b : BuffSelection(store, kinds().dead, kinds().none)) {
          buff_handlers().call_role(b->fire_func, b->fire_handler, *this, b->fire_func_args(), *b, 4, attacker, me);
        }
      }
    }
    if (C_RoundData* rd = combat::find<C_RoundData>(entity_id())) rd->hp_lose_r(v);
  }
  return v;
}

double C_RoleAttr::hp_add(double v, eng::EntityId entity) {
  const eng::EntityId who = entity != eng::kNoEntity ? entity : entity_id();
  C_RoundData* rd = combat::find<C_RoundData>(who);
  if (rd) rd->round_type_add("hp_over_add", v);
  if (!(v > 0)) return 0.0;
  double& hp_ref = attr.ref(Attr::hp);
  const double top = get_attr(Attr::max_hp);
  if (hp_ref >= top) {
    // Hit points above a lowered maximum come down to it; the heal itself gave nothing.
    if (hp_ref > top) {
      hp_ref = top;
      if (is_player()) {
        if (EventBus* bus = combat::bus()) bus->hp_changed.emit();
      }
    }
    return 0.0;
  }
  double result;
  if (hp_ref + v > top) {
    result = top - hp_ref;
    hp_ref = top;
  } else {
    hp_ref += v;
    result = v;
  }
  if (is_player()) {
    fire_hp_condition(1, v);
    if (rd) rd->hp_add_r(result);
    if (EventBus* bus = combat::bus()) bus->hp_changed.emit();
  }
  return result;
}

double C_RoleAttr::sheild_add(double v, eng::EntityId) {
  if (!(v > 0)) return 0.0;
  double& s = attr.ref(Attr::sheild);
  const double top = get_attr(Attr::max_sheild);
  if (s >= top) {
    if (s > top) s = top;
    return 0.0;
  }
  if (s + v > top) {
    const double r = top - s;
    s = top;
    return r;
  }
  s += v;
  return v;
}

// --- damage over time

namespace {
// Read once per record: poison ticks and thorns run this for every tick and hit.
struct BuffDamageArgs {
  double const_damage = 0.0;
  double const_rate = 0.0;
  AttrName damage_type;
  static BuffDamageArgs parse(const Json& args) {
    return {real_of(args, "const_damage"), real_of(args, "const_rate"), AttrName(view_of(args, "damage_type"))};
  }
};
}  // namespace

std::optional<DamageEvent> buff_damage(const Json& args, BuffData& buff, eng::EntityId attacker_in,
                                       eng::EntityId victim_in, C_RoleAttr* receiver) {
  const eng::EntityId attacker = attacker_in != eng::kNoEntity ? attacker_in : buff.attacker;
  const eng::EntityId victim = victim_in != eng::kNoEntity ? victim_in : buff.be_attacker;
  // The holder of the entities stays the same for the whole call: looked up once.
  eng::EntityRegistry* const reg = combat::registry();
  if (!reg) return std::nullopt;
  C_RoleAttr* target = reg->get<C_RoleAttr>(victim);
  if (!target) return std::nullopt;
  BuffDamageArgs scratch;
  const BuffDamageArgs& a = buff.fire_args_as(args, scratch);
  const double const_damage = a.const_damage;
  const double const_rate = a.const_rate;
  const std::string& damage_type = a.damage_type.name;
  const double layers = buff.layer_count;
  double d;
  if (damage_type == "pure_damage") {
    d = const_damage * const_rate * layers;
  } else {
    if (C_RoleAttr* from = reg->get<C_RoleAttr>(attacker)) {
      const double bonus = buff.buff_id == "b_poison" ? from->get_attr(Attr::b_poison_damage_rate) : 0.0;
      d = (const_damage + from->get_attr(a.damage_type)) * const_rate *
          (100.0 + from->get_attr(Attr::damage_rate) + bonus) / 100.0 * layers;
    } else {
      d = const_damage * const_rate * layers;
    }
    d = apply_armour(d, target->get_attr(Attr::def), target->get_attr(Attr::damage_reduce));
  }
  // Made in the optional that is returned (no move of the event and its text).
  std::optional<DamageEvent> out(std::in_place);
  DamageEvent& ev = *out;
  ev.is_buff = true;
  ev.is_hit = true;
  ev.damage_type = damage_type;
  ev.target = victim;
  ev.fighter = reg->find(attacker) ? attacker : eng::kNoEntity;
  if (eng::Node2D* n2 = combat::node2d_of(reg->node(victim))) ev.pos = n2->global_position();
  C_RoleAttr* alive_check = receiver ? receiver : target;
  if (d > 0 && alive_check->hp() > 0) {
    if (C_Buff* store = reg->get<C_Buff>(victim)) {
      for (TypeCode tt : {kinds().f, kinds().t}) {
        // Most victims hold no buff of being hit of a kind: then no selection is made.
        if (!store->may_hold(kinds().be_hit, tt)) continue;
        for (BuffData* b : BuffSelection(store, kinds().be_hit, tt)) {
          // The victim may have been torn down by an earlier handler.
          C_RoleAttr* on = reg->get<C_RoleAttr>(victim);
          if (!on) break;
          buff_handlers().call_role(b->fire_func, b->fire_handler, *on, b->fire_func_args(), *b, 4, attacker, victim);
        }
      }
    }
  }
  d = whole_damage(d);
  ev.set_damage_value(d);
  target = reg->get<C_RoleAttr>(victim);
  if (!target) return out;
  target->hp_lose(d, attacker, victim);
  if (VictimNode* v = combat::victim_of(reg->node(victim))) v->take_damage(ev, false);
  return out;
}

// --- check point

Json C_RoleAttr::attr_to_dic() const {
  Json out = Json::object();
  for (Attr a : kSavedAttrs) {
    out[std::string(attr_name(a))] = attr.get(a);
    if (std::optional<Attr> rate = rate_companion(a)) out[std::string(attr_name(*rate))] = attr.get(*rate);
  }
  return out;
}

void C_RoleAttr::dic_to_attr(const Json& saved) {
  static const std::unordered_set<Attr> kept = [] {
    std::unordered_set<Attr> k;
    for (Attr a : kSavedAttrs) {
      k.insert(a);
      if (std::optional<Attr> rate = rate_companion(a)) k.insert(*rate);
    }
    return k;
  }();
  if (saved.is_object()) {
    for (auto it = saved.begin(); it != saved.end(); ++it) {
      const std::optional<Attr> a = attr_from_name(it.key());
      if (!a || !kept.count(*a)) {
        eng::log_warning(eng::cat("saved attribute '", it.key(), "' is not one a check point keeps; skipped"));
        continue;
      }
      if (!it->is_number() || !std::isfinite(it->get<double>())) {
        eng::log_warning(eng::cat("saved attribute '", it.key(), "' is no number; the field keeps its value"));
        continue;
      }
      attr.set(*a, it->get<double>());
    }
  }
  attr.set(Attr::hp, get_attr(Attr::max_hp));
}

}  // namespace kel
