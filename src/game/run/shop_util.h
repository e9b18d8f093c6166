// The armoury trader's rules, without state: which items a shop offers (by stage, luck and
// the gate's luck; never one already offered, locked or excluded; each offer makes that
// item rarer for the rest of the run), what an offer and a refresh cost, what selling pays,
// whether a new item fits a free place or raises a worn twin, and which item replaces an
// offer raised one rarity. The pools they lower live in the registry and are rebuilt at
// every run start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"

namespace kel {

// Where a bought twin raises a worn item: the slot and the item it becomes.
struct LvUpItem {
  std::string slot;
  std::string item_id;
  bool operator==(const LvUpItem&) const = default;
};

class ShopUtil {
 public:
  ShopUtil() = delete;

  // The growth of the stage price and of a paid refresh.
  static constexpr double kStageGrowth = 1.07;
  static constexpr double kRefreshGrowth = 1.18;
  // The random factor of an offer price, drawn once per offer.
  static constexpr double kPriceLow = 0.8;
  static constexpr double kPriceHigh = 1.2;
  static constexpr const char* kUpPool = "d-up-buff";

  // `count` new offer ids in draw order: never one of `ready_item_array`, one drawn earlier
  // in the call or an excluded treasure; fewer when the pools run dry (logged).
  static std::vector<std::string> shop_list(int stage, eng::EntityId id, int count,
                                            const std::vector<std::string>& ready_item_array);
  // An item of that rarity from the raise pool, not one of `ready_item_array`; "" for none.
  static std::string rarity_item_id(int rarity, const std::vector<std::string>& ready_item_array);
  // floor(price × 1.07^(stage − 1) × u × discount / 100), u uniform in [0.8, 1.2].
  static double item_price(int stage, double price, eng::EntityId id);
  // The same with the random factor given (for the screens' ranges and the tests).
  static double item_price_at(int stage, double price, double u, double discount);
  static double base_refresh_price(int stage) { return stage + 1; }
  static double refresh_price(double base, int count);

  // Sells a worn item by slot ("l", "r", a body slot) or one copy of a treasure by id; the
  // gold paid (0 when nothing was there to sell).
  static double sell(const std::string& slot_or_treasure, eng::EntityId id);
  // Sells a bag place; the gold paid.
  static double sell_bag(int index, eng::EntityId id);
  // A new item fits a free place: its body slot is empty, a hand is free, or a treasure.
  static bool is_can_equip(const std::string& item_id, eng::EntityId id);
  // The worn twin a bought copy raises ("l" before "r" for weapons), or none.
  static std::optional<LvUpItem> get_lv_up_item_id(const std::string& item_id, eng::EntityId id);
};

class EquipUtil {
 public:
  EquipUtil() = delete;
  // The item worn in `slot` can merge now: it has a next item and its twin is in the bag
  // (or, for a weapon, in the other hand).
  static bool is_can_bag_merge(const std::string& slot, eng::EntityId id);
};

}  // namespace kel
