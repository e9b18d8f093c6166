/*
 * Turns attribute names into enum indexes for the fighter and weapon records, and loads both from
 * table rows.
 */
#include "game/combat/player_attr.h"

#include <charconv>

namespace kel {

std::optional<double> PlayerAttr::get(std::string_view name) const {
  auto a = attr_from_name(name);
  if (!a) return std::nullopt;
  return get(*a);
}

bool PlayerAttr::set(std::string_view name, double v) {
  auto a = attr_from_name(name);
  if (!a) return false;
  set(*a, v);
  return true;
}

void PlayerAttr::set_by_cfg(const std::string& hero_id, const AttrValues& attrs) {
  character_key_ = hero_id;
  int64_t number = 0;
  // The whole text must be a number: "1001" stores 1001, while "12a" stops at the letter and
  // stores 0, as an empty id does.
  auto [p, ec] = std::from_chars(hero_id.data(), hero_id.data() + hero_id.size(), number);
  set(Attr::character_id, ec == std::errc() && p == hero_id.data() + hero_id.size() ? static_cast<double>(number) : 0);
  // Fields the map does not name keep their earlier values, so refilling a used record does not
  // reset it.
  for (const auto& [a, v] : attrs) set(a, v);
}

WeaponAttrRecord WeaponAttrRecord::unarmed() {
  WeaponAttrRecord r;
  r.set(WeaponAttr::hit_rate, 100);
  r.set(WeaponAttr::crit_dam_rate, 150);
  return r;
}

std::optional<double> WeaponAttrRecord::get(std::string_view name) const {
  auto a = weapon_attr_from_name(name);
  // The weapon id is text kept in `weapon_id_`, so its enum entry counts as no field when asked by
  // name.
  if (!a || *a == WeaponAttr::weapon_id) return std::nullopt;
  return get(*a);
}

bool WeaponAttrRecord::set(std::string_view name, double v) {
  auto a = weapon_attr_from_name(name);
  if (!a || *a == WeaponAttr::weapon_id) return false;
  set(*a, v);
  return true;
}

void WeaponAttrRecord::set_by_cfg(const std::string& weapon_id, const WeaponAttrValues& attrs) {
  weapon_id_ = weapon_id;
  for (const auto& [a, v] : attrs) set(a, v);
}

}  // namespace kel
