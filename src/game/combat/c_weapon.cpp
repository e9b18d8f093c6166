/*
 * Builds a weapon from its row and answers type queries; a null row gives default attributes and
 * one shared empty row, so lookups need no null check.
 */
#include "game/combat/c_weapon.h"

#include <algorithm>

namespace kel {

C_Weapon::C_Weapon(const std::string& weapon_id, std::shared_ptr<const WeaponCfg> row) : cfg(std::move(row)) {
  attr.set_by_cfg(weapon_id, cfg ? cfg->attr : WeaponAttrValues{});
}

const WeaponCfg& C_Weapon::no_row() {
  static const WeaponCfg empty;
  return empty;
}

bool C_Weapon::has_weapon_type(std::string_view t) const {
  const std::vector<std::string>& types = weapon_types();
  return std::find(types.begin(), types.end(), t) != types.end();
}

}  // namespace kel
