#include "game/combat/c_weapon.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/tables/row_access.h"

namespace kel {

C_Weapon::C_Weapon(const std::string& weapon_id, RowPtr row) : cfg(std::move(row)) {
  if (cfg) {
    if (const Row* attrs = cell_of(*cfg, "attr")) attr.set_by_cfg(weapon_id, *attrs);
    weapon_types_ = texts_of(*cfg, "weapon_type");
    if (const Row* rates = cell_of(*cfg, "atk_type_rate"); rates && rates->is_object()) {
      for (auto it = rates->begin(); it != rates->end(); ++it) {
        if (auto a = attr_from_name(it.key())) atk_type_rate_.emplace_back(*a, as_real(*it));
      }
    }
  }
  if (attr.weapon_id().empty()) attr.set_by_cfg(weapon_id, Row::object());
}

bool C_Weapon::has_weapon_type(std::string_view t) const {
  return std::find(weapon_types_.begin(), weapon_types_.end(), t) != weapon_types_.end();
}

}  // namespace kel
