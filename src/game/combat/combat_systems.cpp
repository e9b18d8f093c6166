#include "game/combat/combat_systems.h"

#include "engine/ecs/entity_registry.h"
#include "game/combat/buff/buff_sys.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/regen_sys.h"
#include "game/combat/weapon_sys.h"

namespace kel {

void register_combat_systems(eng::EntityRegistry& r) {
  register_weapon_sys(r);
  r.add_system<C_Buff, eng::NodeComponent>(
      "buff_sys", [](eng::Entity& e, C_Buff& b, eng::NodeComponent&, double d) { buff_sys_step(e, b, d); },
      SystemOrder::BUFF);
  r.add_system<C_RoleAttr>(
      "hp_regen_sys", [](eng::Entity& e, C_RoleAttr& a, double d) { hp_regen_step(e, a, d); }, SystemOrder::HP_REGEN);
  r.add_system<C_RoleAttr>(
      "sheild_regen_sys", [](eng::Entity& e, C_RoleAttr& a, double d) { sheild_regen_step(e, a, d); },
      SystemOrder::SHEILD_REGEN);
  // Its step returns at once (projectiles move themselves): registered without one, so a
  // frame does not visit every shot to do nothing.
  r.add_system("projectile_position_sys", {std::string(C_Bullet::COMPONENT_TYPE), std::string(eng::NodeComponent::COMPONENT_TYPE)},
               eng::SystemFn{}, SystemOrder::PROJECTILE);
}

}  // namespace kel
