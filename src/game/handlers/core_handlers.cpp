// The handlers that belong to the attribute set's core: reflected damage, the earthquake,
// the level-up choice panel, the stage-start hit-point cut and the chance heal; and the
// damage over time that the reflection is built on.
#include <nlohmann/json.hpp>

#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/combat/earthquake_effect.h"
#include "game/combat/fighter_base.h"
#include "game/combat/heal_effect.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/handlers/handler_families.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

// Thorns: the holder, hit by `attacker`, deals buff damage to it from its own attributes.
// Reflected damage fires the other side's "be_hit" buffs, which may reflect again; only the
// first reflection of a chain runs, or two thorned fighters would trade blows without end.
int g_reflecting = 0;

HandlerResult anti_buff_damage(C_RoleAttr& self, const HandlerCall& c) {
  if (g_reflecting > 0) return {};
  if (c.attacker == eng::kNoEntity || !combat::find_entity(c.attacker)) return {};
  struct Depth {
    Depth() { ++g_reflecting; }
    ~Depth() { --g_reflecting; }
  } depth;
  const eng::EntityId holder = c.victim != eng::kNoEntity ? c.victim : c.buff.be_attacker;
  std::optional<DamageEvent> ev = buff_damage(c.args, c.buff, holder, c.attacker, &self);
  if (!ev) return {};
  if (combat::find_entity(c.attacker)) {
    if (VictimNode* v = combat::victim_of(c.attacker)) {
      v->effect_hit_effect("melee_damage", ev->pos, 0.0);
    }
  }
  return *ev;
}

HandlerResult buff_damage_handler(C_RoleAttr& self, const HandlerCall& c) {
  std::optional<DamageEvent> ev = buff_damage(c.args, c.buff, c.attacker, c.victim, &self);
  if (!ev) return {};
  return *ev;
}

HandlerResult fire_earthquake(C_RoleAttr& self, const HandlerCall& c) {
  const double chance =
      self.get_attr(view_of(c.args, "base_attr")) * real_of(c.args, "const_rate") + real_of(c.args, "const_prob_rate");
  if (!(BattleUtil::draw_int_0_100() < chance)) return {};
  const eng::EntityId host = c.buff.be_attacker;
  auto* node = dynamic_cast<FighterBase*>(combat::node_of(host));
  if (!node || node->state != RoleState::Walk) return {};
  spawn_earthquake(node->global_position(), host, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate"));
  return {};
}

HandlerResult choose_attr_panel(C_RoleAttr&, const HandlerCall& c) {
  if (Services* s = services_if_any(); s && s->data_service_if_any()) {
    s->data_service().add_upgrade_point(static_cast<int>(int_of(c.args, "count")));
  }
  if (EventBus* bus = combat::bus()) bus->need_choose_attr.emit();
  return {};
}

HandlerResult set_hp(C_RoleAttr& self, const HandlerCall& c) {
  const double v = real_of(c.args, "v");
  const std::string type = text_of(c.args, "type");
  double target;
  if (type == "v") {
    target = v;
  } else if (type == "%") {
    target = self.get_attr(Attr::max_hp) * v;
  } else {
    return {};
  }
  if (self.hp() > target) {
    const eng::EntityId owner = c.buff.be_attacker;
    self.hp_lose(self.hp() - target, owner, owner);
  }
  return {};
}

// Read once per record: crit and dodge heals run on every hit.
struct ProbHealArgs {
  AttrName base_attr;
  double const_rate = 0.0;
  double get_v = 0.0;
  static ProbHealArgs parse(const Json& args) {
    return {AttrName(view_of(args, "base_attr")), real_of(args, "const_rate"), real_of(args, "get_v")};
  }
};

HandlerResult prob_heal(C_RoleAttr& self, const HandlerCall& c) {
  ProbHealArgs scratch;
  const ProbHealArgs& a = c.buff.fire_args_as(c.args, scratch);
  const double chance = c.buff.prob + self.get_attr(a.base_attr) * a.const_rate;
  if (!(BattleUtil::draw_real_0_100() < chance)) return {};
  self.hp_add(a.get_v, self.entity_id());
  spawn_heal_effect(combat::node_of(self.entity_id()), 0.8);
  return {};
}

}  // namespace

void register_core_handlers(HandlerRegistry& reg) {
  reg.add_role("anti_buff_damage", anti_buff_damage);
  reg.add_role("fire_earthquake", fire_earthquake);
  reg.add_role("choose_attr_panel", choose_attr_panel);
  reg.add_role("set_hp", set_hp);
  reg.add_role("prob_heal", prob_heal);
  // Damage over time: the reflection above is defined in terms of it, and the base poison
  // of every poison source runs it.
  reg.add_role("buff_damage", buff_damage_handler);
}

}  // namespace kel
