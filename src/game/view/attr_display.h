// How the screens show attributes: the hero's attribute list with labels, values and
// tooltips (the armour tooltip with the damage reduction filled in), the labels of single
// fields on level-up cards and item lines, and numbers as the screens print them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kel {

class C_RoleAttr;

// The poison buff whose row the poison tip reads.
inline constexpr const char* kPoisonBuff = "b_poison";

// One shown attribute: label, value text, the number itself and the tooltip.
struct AttrDisplayEntry {
  std::string title;
  std::string value;
  double origin_value = 0.0;
  std::string tips;
};
// Attribute name -> entry, in the order of the display table.
using AttrDisplay = std::vector<std::pair<std::string, AttrDisplayEntry>>;

// The label of a field on level-up cards and item lines, and whether its value takes a
// "%" sign. Names without one are never shown.
struct FieldDisplay {
  const char* name;
  const char* label;
  bool percent;
};
const FieldDisplay* field_display(std::string_view name);

// The attributes of a fighter that its own list shows, read through get_attr.
AttrDisplay role_attr_display(const C_RoleAttr& attr);
// Every displayable attribute present in a map of attribute name -> number.
AttrDisplay attr_map_display(const nlohmann::ordered_json& attrs);

// One attribute line of an item: label, value text ("%" behind percentages), the number and
// the attribute's name.
struct AttrLineData {
  std::string title;
  std::string desc;
  double origin_value = 0.0;
  std::string attr_name;
};
// The lines of an item's attribute map, in the map's order; names without a label skipped.
std::vector<AttrLineData> parse_treasure_attr(const nlohmann::ordered_json& attrs);

// A number as the screens print it: whole numbers without a fraction, others with up to
// two decimals.
std::string number_text(double v);

}  // namespace kel
