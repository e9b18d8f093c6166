#include "game/combat/weapon_sys.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/canvas_item.h"
#include "engine/core/math.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/combat_systems.h"
#include "game/combat/fighter_base.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

void C_WeaponFire::add_target(eng::Node* n) {
  if (!n) return;
  for (const auto& t : targets) {
    if (t.get() == n) return;
  }
  targets.emplace_back(n);
}

void C_WeaponFire::erase_target(eng::Node* n) {
  std::erase_if(targets, [n](const eng::NodeRef<eng::Node>& t) { return !t.valid() || t.get() == n; });
}

std::vector<eng::Node*> C_WeaponFire::live_targets() const {
  std::vector<eng::Node*> out;
  for (const auto& t : targets) {
    if (eng::Node* n = t.get()) out.push_back(n);
  }
  return out;
}

double fire_interval(double cd, double owner_atk_speed, double weapon_atk_speed) {
  const double divisor = std::max(kMinSpeedDivisor, 100.0 + owner_atk_speed + weapon_atk_speed);
  return cd / divisor * 100.0;
}

namespace {

// The per-attack buffs of the weapon: every `cd` attacks, their fire handler runs on the
// owner's attributes with the weapon's id in the arguments. A handler may add attacks (the
// katana's extra slash counts as one): the count is read again after it, so the period
// stays `cd` attacks of the weapon's own.
void fire_attack_buffs(eng::EntityId weapon_id, C_Weapon& weapon, eng::EntityId owner) {
  C_Buff* store = combat::find<C_Buff>(weapon_id);
  if (!store) return;
  // A copy: a handler may change the store.
  const std::vector<BuffPtr> list = store->buff_data_list();
  for (const BuffPtr& b : list) {
    if (b->effect_kind() != EffectKind::the_weapon_atk_counter) continue;
    if (weapon.atk_counter - b->sum >= b->cd) {
      b->fire_func_args()["w_e_id"] = weapon_id;
      if (C_RoleAttr* attr = combat::find<C_RoleAttr>(owner); attr && !b->fire_func.empty()) {
        buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 2);
      }
      b->sum = weapon.atk_counter;
    }
    if (b->sum > weapon.atk_counter) b->sum = weapon.atk_counter;
  }
}

}  // namespace

void weapon_sys_step(eng::Entity& entity, C_Weapon& weapon, C_WeaponFire& fire, double delta) {
  // Nothing runs, timers included, while no stage is fought.
  if (!combat::battle_on()) return;
  // Both clocks run; at most one tick per frame, the surplus carried.
  const eng::Nanos d = eng::to_nanos(delta);
  fire.delta_sum_ns += d;
  fire.atk_delta_sum_ns += d;
  if (fire.atk_delta_sum_ns < C_WeaponFire::kAtkDeltaCd) return;
  fire.atk_delta_sum_ns -= C_WeaponFire::kAtkDeltaCd;

  // The owner, and its node, which must be shown.
  C_RoleAttr* owner = combat::find<C_RoleAttr>(fire.attr_entity_id);
  if (!owner) return;
  auto* owner_item = dynamic_cast<eng::CanvasItem*>(combat::node_of(fire.attr_entity_id));
  if (!owner_item || !owner_item->visible()) return;
  auto* node = dynamic_cast<FireCycleWeapon*>(entity.node());
  if (!node) return;

  // The range, pushed only when it moved far enough.
  const double range = weapon.attr.get(WeaponAttr::atk_range) + owner->get_attr(Attr::atk_range);
  if (std::abs(range - fire.real_distance) > C_WeaponFire::kRangeStep) {
    fire.real_distance = eng::clamp_cast<int>(range);
    node->set_range(range);
  }

  // The target.
  const std::vector<eng::Node*> found = node->get_nearest_enemies(1);
  if (found.empty() || !found.front()) return;
  eng::Node* target = found.front();
  VictimNode* victim = combat::victim_of(target);

  // Out of the backswing the weapon turns.
  if (fire.delta_sum_ns > 0 && victim) node->look(victim->victim_aim_position());

  // The attack.
  const double interval = fire_interval(weapon.attr.get(WeaponAttr::cd), owner->get_attr(Attr::atk_speed),
                                        weapon.attr.get(WeaponAttr::atk_speed));
  if (fire.delta_sum() > interval) {
    const double backswing = weapon.attr.get(WeaponAttr::backswing);
    const eng::EntityId weapon_id = entity.id();
    const eng::EntityId owner_id = fire.attr_entity_id;
    node->atk(target);
    weapon.atk_counter += 1;
    fire_attack_buffs(weapon_id, weapon, owner_id);
    fire.delta_sum_ns = -eng::to_nanos(backswing);
  }
}

void register_weapon_sys(eng::EntityRegistry& r) {
  r.add_system<C_Weapon, C_WeaponFire, eng::NodeComponent>(
      "weapon_sys",
      [](eng::Entity& e, C_Weapon& w, C_WeaponFire& f, eng::NodeComponent&, double d) { weapon_sys_step(e, w, f, d); },
      SystemOrder::WEAPON);
}

}  // namespace kel
