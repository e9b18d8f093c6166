// The weapon component: the weapon's attribute record, its row and its attack counter. The
// buffs of the weapon row are held in the weapon entity's buff store, owned by the wielder;
// damage resolution reads the record, the row's `atk_type_rate` and `weapon_type` here.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/component.h"
#include "game/combat/player_attr.h"
#include "game/tables/cfg_table.h"

namespace kel {

class C_Weapon final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Weapon";

  C_Weapon() = default;
  // A weapon of a weapon-table row (its `attr` map fills the record).
  C_Weapon(const std::string& weapon_id, RowPtr row);
  // A component around a given record (the unarmed one, tests).
  explicit C_Weapon(WeaponAttrRecord record) : attr(std::move(record)) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  WeaponAttrRecord attr;
  RowPtr cfg;           // the weapon row; null for the unarmed record
  int atk_counter = 0;  // attacks made since it was worn

  // The row's `weapon_type` list (empty without a row).
  const std::vector<std::string>& weapon_types() const { return weapon_types_; }
  bool has_weapon_type(std::string_view t) const;
  // The row's `atk_type_rate`: {attribute of the wielder: factor} added to the base damage.
  const std::vector<std::pair<Attr, double>>& atk_type_rate() const { return atk_type_rate_; }

 private:
  std::vector<std::string> weapon_types_;
  std::vector<std::pair<Attr, double>> atk_type_rate_;
};

}  // namespace kel
