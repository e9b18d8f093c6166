/*
 * Keeps count of the trader upgrades a run has left and prices the next one. Two run counters
 * carry the state: round_shop_up_c holds what is left, and hero_skill_c holds what was used and so
 * picks the price. Showing the trader sets the first, and each use moves one from left to used.
 */
#include "game/run/shop_up.h"

#include <nlohmann/json.hpp>

#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/tables/row_access.h"

namespace kel::shop_up {

const BuffData* held(eng::EntityId hero) {
  const C_Buff* store = combat::find<C_Buff>(hero);
  if (!store) return nullptr;
  const std::vector<BuffPtr> found = find_type_buff(store->buff_data_list(), "shop_up", "");
  return found.empty() ? nullptr : found.front().get();
}

int price(const nlohmann::ordered_json& param, int used) {
  const std::vector<std::int64_t> prices = ints_of(param, "up_price");
  if (prices.empty()) return -1;
  // With up_price [10, 20, 30], used 0 gives 10, used 2 gives 30 and used 7 stays at 30. A
  // negative count is read as 0.
  const size_t n = used < 0 ? 0 : static_cast<size_t>(used);
  return static_cast<int>(n < prices.size() ? prices[n] : prices.back());
}

int next_price(eng::EntityId hero) {
  const BuffData* b = held(hero);
  const C_RoundData* rd = combat::find<C_RoundData>(hero);
  if (!b || !rd) return -1;
  return price(b->param(), static_cast<int>(rd->get_number("hero_skill_c")));
}

void on_trader_shown(eng::EntityId hero) {
  const C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
  C_RoundData* rd = combat::find<C_RoundData>(hero);
  if (!attr || !rd || !held(hero)) return;
  const double count = attr->get_attr(Attr::shop_item_up_count);
  // The count is set, not added, so upgrades left from an earlier showing do not pile up.
  if (count > 0) rd->set_type_v("round_shop_up_c", count);
}

int left(eng::EntityId hero) {
  const C_RoundData* rd = combat::find<C_RoundData>(hero);
  return rd ? static_cast<int>(rd->get_number("round_shop_up_c")) : 0;
}

bool use(eng::EntityId hero) {
  C_RoundData* rd = combat::find<C_RoundData>(hero);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
  C_Buff* store = combat::find<C_Buff>(hero);
  if (!rd || !attr || !store || left(hero) <= 0) return false;
  rd->round_type_add("round_shop_up_c", -1);
  rd->round_type_add("hero_skill_c", 1);
  // Both counters have moved by now, so a handler that reads them sees this upgrade as used.
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), "shop_up_use", "")) {
    buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4);
  }
  return true;
}

}  // namespace kel::shop_up
