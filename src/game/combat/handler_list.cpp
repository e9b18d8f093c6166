// The one place that names every Part's handler registration, in the order the Parts come.
#include "game/combat/buff_handlers.h"
#include "game/combat/weapon_sys.h"
#include "game/projectiles/projectile_handlers.h"

namespace kel {

void register_builtin_handlers(HandlerRegistry& reg) {
  // The attribute set's own operations (and the damage over time they build on).
  register_role_attr_core_handlers(reg);
  // Buffs held by a weapon, on the weapon's own attributes.
  register_weapon_handlers(reg);
  // Buffs aimed at the hitting projectile ("p" rows).
  register_projectile_handlers(reg);
}

}  // namespace kel
