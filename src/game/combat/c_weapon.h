// The weapon component: the weapon's attribute record, its row and its attack counter. The
// buffs of the weapon row are held in the weapon entity's buff store, owned by the wielder;
// damage resolution reads the record, the row's `atk_type_rate` and `weapon_type` here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/component.h"
#include "game/combat/player_attr.h"
#include "game/tables/rows.h"

namespace kel {

class C_Weapon final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Weapon";

  C_Weapon() = default;
  // A weapon of a weapon row (its `attr` map fills the record).
  C_Weapon(const std::string& weapon_id, std::shared_ptr<const WeaponCfg> row);
  // A component around a given record (the unarmed one, tests).
  explicit C_Weapon(WeaponAttrRecord record) : attr(std::move(record)) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  WeaponAttrRecord attr;
  std::shared_ptr<const WeaponCfg> cfg;  // the weapon row; null for the unarmed record
  int atk_counter = 0;                   // attacks made since it was worn

  // The row's `weapon_type` list (empty without a row).
  const std::vector<std::string>& weapon_types() const { return row().weapon_type; }
  bool has_weapon_type(std::string_view t) const;
  // The row's `atk_type_rate`: {attribute of the wielder: factor} added to the base damage.
  const AttrValues& atk_type_rate() const { return row().atk_type_rate; }

 private:
  // The row, or an empty one for the unarmed record.
  const WeaponCfg& row() const { return cfg ? *cfg : no_row(); }
  static const WeaponCfg& no_row();
};

}  // namespace kel
