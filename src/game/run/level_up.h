// The level-up rules: which attribute choices a level offers (rarities drawn from the level
// pool with the hero's luck, never two on the same attribute), what a choice adds, and the
// choice card a row makes.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"

namespace kel {

// One level-up choice as the choice screen shows it.
struct UpgradePick {
  std::string id;     // the choice row's level_attr_id
  std::string res;    // its icon, empty for none
  std::string title;  // the attribute's label
  std::string desc;   // the value as text, "%" behind percentages
  double origin_value = 0.0;
  int rarity = 1;
};

// `count` level-up choice ids for a level, in draw order, never two on the same attribute:
// a rarity drawn from the level's pool row (the last row for a level beyond it) with the
// hero's luck, then a choice drawn by weight from that rarity.
std::vector<std::string> lv_up_list(int level, eng::EntityId player, int count);
// Adds the choice row's `v` to the hero's attribute named by its `attr_name`.
void lv_up_add_attr(eng::EntityId player, const std::string& choice_id);
// The choice card of a row, or nothing when its attribute has no display entry.
std::optional<UpgradePick> parse_upgrade_attr(const nlohmann::ordered_json& row);

}  // namespace kel
