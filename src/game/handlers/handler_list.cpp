// The one place that names every handler family.
#include "game/combat/buff/handler_registry.h"
#include "game/handlers/handler_families.h"

namespace kel {

// Handlers may call across families by name when they fire: `one_room_target_buff` of the rule
// family runs `target_buff` of the shot family, so both must be registered before buffs fire.
void register_builtin_handlers(HandlerRegistry& reg) {
  register_core_handlers(reg);
  register_attribute_handlers(reg);
  register_shot_handlers(reg);
  register_weapon_handlers(reg);
  register_projectile_handlers(reg);
  register_follower_handlers(reg);
  register_weapon_skill_handlers(reg);
  register_skill_handlers(reg);
  register_rule_handlers(reg);
}

const std::vector<HandlerSlot>& handlers_not_yet_built() {
  // Static because callers receive a reference; empty, it claims that the registrations above
  // cover each known slot.
  static const std::vector<HandlerSlot> slots = {};
  return slots;
}

}  // namespace kel
