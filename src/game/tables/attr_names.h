// The attribute vocabulary of the game: every field of a fighter's attribute record
// (`PlayerAttr`) and of a weapon's (`WeaponAttr`). Tables, buff arguments and screens name
// attributes by these texts; the attribute code indexes its arrays by the enums, so
// `get_attr("max_hp")` and `get_attr(Attr::max_hp)` reach the same field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kel {

// Fighter fields in record order. R marks the 22 attributes that have a percentage
// companion "<name>_rate", which `get_attr` applies; the companions follow the plain fields.
// clang-format off
#define KEL_PLAYER_ATTRS(X, R)                                                                  \
  X(hp) X(sheild) R(max_hp) X(max_sheild) X(sheild_regeneration) R(regeneration)                \
  X(character_id) R(atk_speed) R(atk_range) R(hp_steal) R(damage_rate)                          \
  R(melee_damage) R(ranged_damage) R(fire_damage) R(eletric_damage) R(water_damage)             \
  R(poison_damage) X(b_poison_damage_rate) R(crit_rate) R(crit_dam_rate) X(hit_rate)            \
  R(dodge) X(extra_dodge) R(def) X(damage_reduce) X(must_hit) R(knockback_distance)             \
  X(bounce_count) X(pierce_count) X(resistance) R(speed) R(lucky) R(exp_rate) R(money_add)      \
  R(shop_price_rate) X(shop_refresh_count) X(pick_up_rate) X(suit_instead_count)                \
  X(room_size_rate) X(npc_reward) X(npc_begger) X(npc_demon) X(npc_wheel) X(effect_speed)       \
  X(ranged_bullet_count) X(area_w_rate) X(reward_buff_trans) X(reward_accept_no_buff_count)     \
  X(demon_no_buff_count) X(begger_no_buff_count) X(begger_must_drop_count)                      \
  X(wheel_free_count) X(wheel_lucky_count) X(lv_attr_pool_rarity) X(reward_diff)                \
  X(shop_item_up_count)

// Weapon fields in record order (`weapon_id` is the row id, a text; the others are numbers).
#define KEL_WEAPON_ATTRS(X)                                                                     \
  X(weapon_id) X(weapon_damage) X(cd) X(atk_speed) X(atk_range) X(backswing) X(hit_rate)        \
  X(crit_rate) X(crit_dam_rate) X(damage_rate) X(knockback_distance) X(bullet_count)            \
  X(bullet_scale) X(scale) X(bounce_count) X(alive_time) X(effect_cd) X(effect_speed)           \
  X(effect_incr) X(init_rate) X(effect_attached_incr) X(init_attached_rate) X(attached_count)   \
  X(division_count) X(division_prob) X(division_damage_rate) X(division_distance)               \
  X(rotate_speed) X(area_w_rate)
// clang-format on

#define KEL_ATTR_ENUM_(n) n,
#define KEL_ATTR_NOTHING_(n)
#define KEL_ATTR_RATE_ENUM_(n) n##_rate,
enum class Attr : std::uint8_t {
  KEL_PLAYER_ATTRS(KEL_ATTR_ENUM_, KEL_ATTR_ENUM_)          // plain fields
  KEL_PLAYER_ATTRS(KEL_ATTR_NOTHING_, KEL_ATTR_RATE_ENUM_)  // their companions
  count
};
enum class WeaponAttr : std::uint8_t { KEL_WEAPON_ATTRS(KEL_ATTR_ENUM_) count };
#undef KEL_ATTR_ENUM_
#undef KEL_ATTR_RATE_ENUM_

inline constexpr std::size_t kAttrCount = static_cast<std::size_t>(Attr::count);
inline constexpr std::size_t kWeaponAttrCount = static_cast<std::size_t>(WeaponAttr::count);

#define KEL_ATTR_NAME_(n) #n,
#define KEL_ATTR_RATE_NAME_(n) #n "_rate",
// Indexed by Attr / WeaponAttr.
inline constexpr std::string_view kAttrNames[kAttrCount] = {
    KEL_PLAYER_ATTRS(KEL_ATTR_NAME_, KEL_ATTR_NAME_) KEL_PLAYER_ATTRS(KEL_ATTR_NOTHING_, KEL_ATTR_RATE_NAME_)};
inline constexpr std::string_view kWeaponAttrNames[kWeaponAttrCount] = {KEL_WEAPON_ATTRS(KEL_ATTR_NAME_)};
#undef KEL_ATTR_NAME_
#undef KEL_ATTR_RATE_NAME_
#undef KEL_ATTR_NOTHING_

constexpr std::string_view attr_name(Attr a) { return kAttrNames[static_cast<std::size_t>(a)]; }
constexpr std::string_view weapon_attr_name(WeaponAttr a) { return kWeaponAttrNames[static_cast<std::size_t>(a)]; }

// The companion "<name>_rate" of an attribute, or nothing for the fields that have none
// (a companion itself has none either). Inline: every attribute read asks.
namespace detail {
#define KEL_NO_RATE_(n) Attr::count,
#define KEL_RATE_OF_(n) Attr::n##_rate,
#define KEL_NONE_(n)
inline constexpr Attr kRateCompanion[kAttrCount] = {KEL_PLAYER_ATTRS(KEL_NO_RATE_, KEL_RATE_OF_)
                                                        KEL_PLAYER_ATTRS(KEL_NONE_, KEL_NO_RATE_)};
#undef KEL_NO_RATE_
#undef KEL_RATE_OF_
#undef KEL_NONE_
}  // namespace detail
constexpr std::optional<Attr> rate_companion(Attr a) {
  const Attr r = detail::kRateCompanion[static_cast<std::size_t>(a)];
  if (r == Attr::count) return std::nullopt;
  return r;
}

std::optional<Attr> attr_from_name(std::string_view name);
std::optional<WeaponAttr> weapon_attr_from_name(std::string_view name);
inline bool is_attr_name(std::string_view name) { return attr_from_name(name).has_value(); }
inline bool is_weapon_attr_name(std::string_view name) { return weapon_attr_from_name(name).has_value(); }

}  // namespace kel
