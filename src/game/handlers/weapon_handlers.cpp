// Buffs held by a weapon, on the weapon's own attributes (their rows have max_layer 1 and
// pair set_attr with clear_attr).
#include <nlohmann/json.hpp>

#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_weapon.h"
#include "game/handlers/handler_families.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {
HandlerResult weapon_set_attr(C_Weapon& w, const HandlerCall& c) {
  BuffData& b = c.buff;
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  b.r_layer_count += 1;
  // The store has raised layer_count already; a cap of 0 counts as 0 here.
  if (b.layer_count > b.max_layer) return {};
  const auto field = weapon_attr_from_name(name);
  double amount = 0.0;
  if (field && *field != WeaponAttr::weapon_id) {
    const std::string type = text_of(c.args, "attrType");
    const double v = real_of(c.args, "attrValue");
    if (type == "v") {
      amount = v;
    } else if (type == "%") {
      amount = w.attr.get(*field) * v / 100.0;
    }
    w.attr.add(*field, amount);
  }
  b.temp_value += amount;
  b.layer_count += 1;
  return {};
}

HandlerResult weapon_clear_attr(C_Weapon& w, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (b.temp_name.empty()) return {};
  if (auto field = weapon_attr_from_name(b.temp_name); field && *field != WeaponAttr::weapon_id) {
    w.attr.add(*field, -b.temp_value);
  }
  b.temp_name.clear();
  b.temp_value = 0.0;
  b.layer_count = 0;
  b.r_layer_count = 0;
  return {};
}

HandlerResult weapon_clear_layer_count_attr(C_Weapon& w, const HandlerCall& c) {
  BuffData& b = c.buff;
  const int count = static_cast<int>(int_of(c.args, "count", 1));
  double amount = b.temp_value;
  if (!(count == b.max_layer || b.max_layer == 0) && b.layer_count > 0) {
    amount = b.temp_value / b.layer_count * count;
  }
  if (auto field = weapon_attr_from_name(b.temp_name); field && *field != WeaponAttr::weapon_id) {
    w.attr.add(*field, -amount);
  }
  b.temp_value -= amount;
  b.layer_count = std::max(0, b.layer_count - count);
  b.r_layer_count = std::max(0, b.r_layer_count - count);
  return {};
}

}  // namespace

void register_weapon_handlers(HandlerRegistry& reg) {
  reg.add_weapon("set_attr", weapon_set_attr);
  reg.add_weapon("clear_attr", weapon_clear_attr);
  reg.add_weapon("clear_layer_count_attr", weapon_clear_layer_count_attr);
}

}  // namespace kel
