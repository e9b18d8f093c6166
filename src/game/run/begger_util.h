// The beggar's rules: the visit's item cap, the outcome of a poke with its pity luck, the
// hit he throws, the item he digs out, and the timed buff of that item with its expiry.
//
// The outcome and the item come from the generator handed in (the beggar's own, whose
// state the check point keeps); the cap and the buff draws use the shared one. Each
// weighted draw takes exactly one number from the generator, so a poke takes one and a
// poke that yields an item three more: a resumed check point replays the same pokes.
#pragma once

#include <optional>
#include <string>

#include "engine/ecs/component.h"
#include "game/core/tools.h"
#include "game/tables/row_access.h"

namespace kel {

class BeggerUtil {
 public:
  BeggerUtil() = delete;

  // The outcomes of a poke.
  static constexpr int kHit = 0;
  static constexpr int kNothing = 1;
  static constexpr int kItem = 2;
  // A hit takes this share of the hero's maximum hit points, at most the row's `hit_hp`.
  static constexpr double kHitShare = 0.2;

  // The beggar row of a stage (no fallback), or null.
  static const Row* row(int stage);
  // The row of the hero's current stage.
  static const Row* current_row(eng::EntityId id);

  // --- the visit
  // A new visit: no items given, no pity luck, a freshly drawn cap.
  static void reset_begger_count(eng::EntityId id);
  // The weighted draw over `disppear_w_list` + 1 (1 without a row).
  static int max_begger_count(int stage);
  static bool is_begger_count_max(eng::EntityId id);

  // --- a poke on choice `index` ("1", "2" or "3")
  // The outcome 0, 1 or 2 with its pity bookkeeping; none (nothing drawn) without a row or
  // with a row whose lists do not fit.
  static std::optional<int> give_money(const std::string& index, eng::EntityId id, RandomGenerator& rng);
  // What a hit takes: at least 1, else floor(max_hp x 0.2) but at most `hit_hp`.
  static double hit_value(double max_hp, double hit_hp);
  // Outcome 0 takes the hit (shield first, no hit or armour rolls) and tells the hero's
  // node; outcome 2 draws the item (none when no candidate is left, logged); outcome 1
  // does nothing.
  static std::optional<std::string> begger_event(int outcome, eng::EntityId id, RandomGenerator& rng);
  // The item draw alone: drop group, rarity with luck (pity luck does not count), then the
  // pool's candidates less the trinkets worn up to their limit.
  static std::optional<std::string> draw_item(eng::EntityId id, RandomGenerator& rng);

  // --- the timed buff of a beggar item
  // Draws [buff id, n] from the current row, records the id under the stage it ends at and
  // applies it; false (nothing recorded) when there is no row or no such buff. A pair with
  // n below 1 lasts one stage: a buff recorded under the current stage would never end,
  // since expiry only looks at the stage just passed.
  static bool begger_item_buff(eng::EntityId id);
  // The stage at which a buff taken after the settlement of `stage` with `n` ends.
  static int end_stage(int stage, int64_t n) { return stage + static_cast<int>(n < 1 ? 1 : n); }
  // Ends the beggar buffs due at this stage: the run counter `begger_buff` maps the stage at
  // which buffs end to their ids; one application of each is removed and the key dropped.
  static void check_begger_buff(eng::EntityId id);
};

}  // namespace kel
