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
}

const std::vector<HandlerSlot>& handlers_not_yet_built() {
  static const std::vector<HandlerSlot> slots = {
      // Skill effects.
      {"fire_money_bullet", kOnRoleAttr},
      {"foot_bullet", kOnRoleAttr},
      {"pistol_is_bullet", kOnRoleAttr},
      {"fire_sword", kOnRoleAttr},
      {"fire_blade", kOnRoleAttr},
      {"fire_black_wave", kOnRoleAttr},
      {"fire_track_bullet", kOnRoleAttr},
      {"poison_nova", kOnRoleAttr},
      {"fire_nurse_bullet", kOnRoleAttr},
      {"fire_big_coin", kOnRoleAttr},
      {"fire_radar_bomb", kOnRoleAttr},
      {"more_katana", kOnRoleAttr},
      {"fire_poison_bomb", kOnRoleAttr},
      {"invisible_bomb", kOnRoleAttr},
      {"shock_wave", kOnRoleAttr},
      {"black_hole", kOnRoleAttr},
      {"fire_bomb", kOnRoleAttr},
      {"fire_poison_pool", kOnRoleAttr},
      {"egg_bomb", kOnRoleAttr},
      {"fire_mushroom", kOnRoleAttr},
      {"omnislash", kOnRoleAttr},
      {"shadow_line", kOnRoleAttr},
      {"fire_crazy_shoot", kOnRoleAttr},
      {"poison_jacket", kOnRoleAttr},
      {"fire_blood_bag", kOnRoleAttr},
      {"body_shock_wave", kOnRoleAttr},
      {"add_colli_dam", kOnRoleAttr},
      {"add_colli_buffs_host", kOnRoleAttr},
      {"add_room_buffs_host", kOnRoleAttr},
      {"del_room_buffs_host", kOnRoleAttr},
      // Rules, economy and state.
      {"add_count", kOnRoleAttr},
      {"calc_cost_rate", kOnRoleAttr},
      {"damage_attr_check", kOnRoleAttr},
      {"banana_thief_skill", kOnRoleAttr},
      {"one_room_target_buff", kOnRoleAttr},
      {"stage_money_add", kOnRoleAttr},
      {"change_buff_attr_func", kOnRoleAttr},
      {"clear_rarity_lv_attr", kOnRoleAttr},
      {"reduce_reward_diff", kOnRoleAttr},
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
