// Every buff handler the game knows, by the name that buff rows use in `up_func`,
// `fire_func` and `down_func`. The buff engine registers its operations against this list;
// the table loader rejects a row that names anything else, so a typo in a row is caught at
// start rather than silently doing nothing in a fight.
//
// Arity: how many values a handler takes. Up handlers are always called with
// (arguments, buff, 0, 0), down handlers with (arguments, buff), fire handlers with two or
// four values depending on the dispatcher. A call with a count the handler does not take
// has no effect, and some rows of the buff table rely on that (a "stand_time" row firing a
// four-value handler with two values, a "crit" row firing a two-value handler with four).
#pragma once

#include <cstdint>
#include <string_view>

namespace kel {

enum class HandlerArity : std::uint8_t {
  two,          // exactly (arguments, buff)
  four,         // exactly (arguments, buff, attacker id, victim id)
  two_to_four,  // the ids are optional and default to 0
};

// Which component runs the handler: the fighter's attribute set, a weapon entity's weapon
// component (buffs held by a weapon), or the hitting projectile node ("p" rows).
enum HandlerReceiver : std::uint8_t {
  kOnRoleAttr = 1,
  kOnWeapon = 2,
  kOnProjectile = 4,
};

struct HandlerInfo {
  std::string_view name;
  HandlerArity arity;
  std::uint8_t receivers;
};

inline constexpr HandlerInfo kHandlers[] = {
    // Attribute grants and their removal.
    {"set_attr", HandlerArity::two_to_four, kOnRoleAttr | kOnWeapon | kOnProjectile},
    {"set_suit_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_attr_collector", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_time_attr", HandlerArity::four, kOnRoleAttr},
    {"set_layer_attr", HandlerArity::four, kOnRoleAttr},
    {"set_attr_layer_count", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_attr_layer_count_base", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_set_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_attr_reset", HandlerArity::two_to_four, kOnRoleAttr},
    {"rand_set_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"change_set_attr_start", HandlerArity::two_to_four, kOnRoleAttr},
    {"change_set_attr", HandlerArity::two, kOnRoleAttr},
    {"set_buff_attr_round", HandlerArity::four, kOnRoleAttr},
    {"clear_attr", HandlerArity::two, kOnRoleAttr | kOnWeapon},
    {"clear_attr_only", HandlerArity::two, kOnRoleAttr},
    {"clear_fire_attr", HandlerArity::two, kOnRoleAttr},
    {"clear_layer_count_attr", HandlerArity::two, kOnRoleAttr},
    {"clear_layer_count_attr_suit", HandlerArity::two, kOnRoleAttr},
    {"clear_layer_count_attr_collector", HandlerArity::two, kOnRoleAttr},
    {"clear_buff_layer_count", HandlerArity::two, kOnRoleAttr},
    {"buff_damage", HandlerArity::four, kOnRoleAttr},
    // Core operations of the attribute set.
    {"anti_buff_damage", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_earthquake", HandlerArity::two_to_four, kOnRoleAttr},
    {"choose_attr_panel", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_hp", HandlerArity::two_to_four, kOnRoleAttr},
    {"prob_heal", HandlerArity::two_to_four, kOnRoleAttr},
    // Casts, extra bullets, run counters, random strikes.
    {"target_buff", HandlerArity::two_to_four, kOnRoleAttr},
    {"banana_gun_skill", HandlerArity::two_to_four, kOnRoleAttr},
    {"banana_gun", HandlerArity::two_to_four, kOnRoleAttr},
    {"inner_cd_extra_bullet", HandlerArity::two_to_four, kOnRoleAttr},
    {"extra_bullet", HandlerArity::two, kOnRoleAttr},
    {"set_round_data", HandlerArity::two_to_four, kOnRoleAttr},
    {"add_round_data", HandlerArity::two_to_four, kOnRoleAttr},
    {"random_damage", HandlerArity::two_to_four, kOnRoleAttr},
    // Skill effects.
    {"fire_money_bullet", HandlerArity::two, kOnRoleAttr},
    {"foot_bullet", HandlerArity::two_to_four, kOnRoleAttr},
    {"pistol_is_bullet", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_sword", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_blade", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_black_wave", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_track_bullet", HandlerArity::two_to_four, kOnRoleAttr},
    {"poison_nova", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_nurse_bullet", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_big_coin", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_radar_bomb", HandlerArity::two_to_four, kOnRoleAttr},
    {"more_katana", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_poison_bomb", HandlerArity::two_to_four, kOnRoleAttr},
    {"invisible_bomb", HandlerArity::four, kOnRoleAttr},
    {"shock_wave", HandlerArity::two_to_four, kOnRoleAttr},
    {"black_hole", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_bomb", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_poison_pool", HandlerArity::two_to_four, kOnRoleAttr},
    {"egg_bomb", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_mushroom", HandlerArity::two_to_four, kOnRoleAttr},
    {"omnislash", HandlerArity::two_to_four, kOnRoleAttr},
    {"shadow_line", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_crazy_shoot", HandlerArity::two_to_four, kOnRoleAttr},
    {"poison_jacket", HandlerArity::two_to_four, kOnRoleAttr},
    {"fire_blood_bag", HandlerArity::two_to_four, kOnRoleAttr},
    {"body_shock_wave", HandlerArity::two_to_four, kOnRoleAttr},
    {"add_colli_dam", HandlerArity::two_to_four, kOnRoleAttr},
    {"add_colli_buffs_host", HandlerArity::two_to_four, kOnRoleAttr},
    {"add_room_buffs_host", HandlerArity::two_to_four, kOnRoleAttr},
    // The room poison field's removal: it only has to exist and return, so that taking off
    // its treasure completes; the field ends by itself.
    {"del_room_buffs_host", HandlerArity::two, kOnRoleAttr},
    {"new_baby", HandlerArity::two_to_four, kOnRoleAttr},
    // Rules, economy and state.
    {"add_count", HandlerArity::two_to_four, kOnRoleAttr},
    {"calc_cost_rate", HandlerArity::two_to_four, kOnRoleAttr},
    {"damage_attr_check", HandlerArity::two_to_four, kOnRoleAttr},
    {"banana_thief_skill", HandlerArity::two, kOnRoleAttr},
    {"one_room_target_buff", HandlerArity::two_to_four, kOnRoleAttr},
    {"stage_money_add", HandlerArity::two, kOnRoleAttr},
    {"change_buff_attr_func", HandlerArity::two_to_four, kOnRoleAttr},
    {"clear_rarity_lv_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"reduce_reward_diff", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_blind_effect", HandlerArity::two_to_four, kOnRoleAttr},
    {"remove_blind_effect", HandlerArity::two, kOnRoleAttr},
    {"set_cream_effect", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_room_size", HandlerArity::two_to_four, kOnRoleAttr},
    {"set_role_scale", HandlerArity::two_to_four, kOnRoleAttr},
    {"clear_role_scale", HandlerArity::two, kOnRoleAttr},
    {"lock_max_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"lock_min_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"add_random_attr", HandlerArity::two_to_four, kOnRoleAttr},
    {"choose_one_attr", HandlerArity::two_to_four, kOnRoleAttr},
};

constexpr const HandlerInfo* find_handler(std::string_view name) {
  for (const HandlerInfo& h : kHandlers) {
    if (h.name == name) return &h;
  }
  return nullptr;
}

constexpr bool is_handler_name(std::string_view name) { return find_handler(name) != nullptr; }

// Whether a handler of this arity runs when called with `values` values (2 or 4).
constexpr bool takes_values(HandlerArity arity, int values) {
  switch (arity) {
    case HandlerArity::two:
      return values == 2;
    case HandlerArity::four:
      return values == 4;
    case HandlerArity::two_to_four:
      return values >= 2 && values <= 4;
  }
  return false;
}

}  // namespace kel
