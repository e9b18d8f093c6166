// The armory trader's upgrades that a held "shop_up" buff allows (hero 1008's skill): how
// many the run has left, what the next one costs, and what using one counts. The price of
// the n-th upgrade of a run is the buff's `up_price`[n - 1]; past the end of the list the
// last entry holds. The shop's offers and their upgrade button use these rules.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/ecs/component.h"

namespace kel {

class BuffData;

namespace shop_up {

// The hero's held buff of type "shop_up", or null.
const BuffData* held(eng::EntityId hero);
// The price after `used` upgrades from a price list; -1 without a list.
int price(const nlohmann::ordered_json& param, int used);
// The price of the hero's next upgrade (the run's `hero_skill_c` used so far); -1 when the
// hero holds no "shop_up" buff.
int next_price(eng::EntityId hero);
// When the trader is shown: with a "shop_up" buff held and `shop_item_up_count` above 0,
// the run's upgrades left (`round_shop_up_c`) become that attribute.
void on_trader_shown(eng::EntityId hero);
// Upgrades left in the run.
int left(eng::EntityId hero);
// One upgrade used (paid for by the caller): one fewer left, one more used, and the hero's
// "shop_up_use" buffs fire. False, and nothing counted, when none is left.
bool use(eng::EntityId hero);

}  // namespace shop_up
}  // namespace kel
