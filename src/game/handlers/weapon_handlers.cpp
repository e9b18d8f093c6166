// Buffs held by a weapon, on the weapon's own attributes (their rows have max_layer 1 and
// pair set_attr with clear_attr).
#include <nlohmann/json.hpp>

#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_weapon.h"
#include "game/handlers/attr_ledger.h"
#include "game/handlers/handler_families.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

// Changes a weapon attribute by name (weapons have no caps: all of v is applied).
auto weapon_adder(C_Weapon& w) {
  return [&w](const std::string& name, double v) {
    auto field = weapon_attr_from_name(name);
    if (!field || *field == WeaponAttr::weapon_id) return 0.0;
    w.attr.add(*field, v);
    return v;
  };
}

HandlerResult weapon_set_attr(C_Weapon& w, const HandlerCall& c) {
  BuffData& b = c.buff;
  const std::string name = text_of(c.args, "attrName");
  b.temp_name = name;
  b.r_layer_count += 1;
  // The store has raised layer_count already; a cap of 0 counts as 0 here.
  if (b.layer_count > b.max_layer) return {};
  const auto field = weapon_attr_from_name(name);
  const double now = field && *field != WeaponAttr::weapon_id ? w.attr.get(*field) : 0.0;
  const double amount =
      weapon_adder(w)(name, ledger::amount_of(text_of(c.args, "attrType"), real_of(c.args, "attrValue"), now));
  b.temp_value += amount;
  b.layer_count += 1;
  return {};
}

HandlerResult weapon_clear_attr(C_Weapon& w, const HandlerCall& c) {
  ledger::clear_attr(c.buff, weapon_adder(w));
  return {};
}

HandlerResult weapon_clear_layer_count_attr(C_Weapon& w, const HandlerCall& c) {
  BuffData& b = c.buff;
  const int count = static_cast<int>(int_of(c.args, "count", 1));
  const bool whole = count == b.max_layer || b.max_layer == 0 || b.layer_count <= 0;
  const double amount = whole ? b.temp_value : ledger::layer_share(b, count);
  b.temp_value += weapon_adder(w)(b.temp_name, -amount);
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
