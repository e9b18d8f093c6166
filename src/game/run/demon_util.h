// The demon's rules: the offer list of a visit (up to three items from the stage row's drop
// groups) and the price of each item taken (a buff of the row, unless a trinket absorbs
// it). Every draw uses the shared generator: the offers are saved in the check point
// instead of replayed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/component.h"
#include "game/tables/row_access.h"

namespace kel {

class DemonUtil {
 public:
  DemonUtil() = delete;

  static constexpr int kSlots = 3;

  // The demon row of a stage (no fallback), or null.
  static const Row* row(int stage);
  static const Row* current_row(eng::EntityId id);

  // A new offer list: count = draw over `count_w_list` + 1 (at most three), each offer from
  // a drawn group at a drawn rarity. An offer that finds no item is left out with a log
  // line; the list may come out shorter, or empty without a row.
  static std::vector<std::string> refresh(eng::EntityId id);
  // One item of a pool at a rarity, stepping down to the next lower rarity that the pool
  // has; trinkets worn up to their limit and the items in `taken` are left out. None when
  // nothing is left.
  static std::optional<std::string> draw_offer(const std::string& pool_id, int rarity,
                                               const std::vector<std::string>& taken);
  // The price of one pick: a `demon_no_buff_count` trinket is used up instead, else a
  // buff of the current row is applied. The buff id, or none (absorbed, or nothing could
  // be drawn).
  static std::optional<std::string> demon_buff(eng::EntityId id);
};

}  // namespace kel
