// The one place that names every handler family.
#include "game/combat/buff/handler_registry.h"
#include "game/handlers/handler_families.h"

namespace kel {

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
  static const std::vector<HandlerSlot> slots = {
      // Rules, economy and state.
      {"calc_cost_rate", kOnRoleAttr},
      {"damage_attr_check", kOnRoleAttr},
      {"one_room_target_buff", kOnRoleAttr},
      {"stage_money_add", kOnRoleAttr},
      {"set_blind_effect", kOnRoleAttr},
      {"remove_blind_effect", kOnRoleAttr},
      {"set_cream_effect", kOnRoleAttr},
      {"set_room_size", kOnRoleAttr},
      {"set_role_scale", kOnRoleAttr},
      {"clear_role_scale", kOnRoleAttr},
      {"lock_max_attr", kOnRoleAttr},
      {"lock_min_attr", kOnRoleAttr},
      {"add_random_attr", kOnRoleAttr},
      {"choose_one_attr", kOnRoleAttr},
  };
  return slots;
}

}  // namespace kel
