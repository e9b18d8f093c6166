/*
 * Draws what a demon offers and what a pick costs, both from the row of the hero's current stage.
 * refresh settles the number of slots, then takes each one through a drop group and a
 * luck-weighted rarity to draw_offer. demon_buff is a separate step for one pick. No state is kept
 * here between calls, so the caller holds the offer list.
 */
#include "game/run/demon_util.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/drop_util.h"
#include "game/run/npc_gift.h"
#include "game/run/random_util.h"
#include "game/run/round_data_util.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {
constexpr const char* kWho = "demon";
}  // namespace

const Row* DemonUtil::row(int stage) { return npc_stage_row("demon", stage); }

const Row* DemonUtil::current_row(eng::EntityId id) { return row(RoundDataUtil::get_stage_id(id)); }

std::optional<std::string> DemonUtil::draw_offer(const std::string& pool_id, int rarity,
                                                 const std::vector<std::string>& taken) {
  Services* s = services_if_any();
  if (!s) return std::nullopt;
  const RarityPool* pool = s->setting().drop_pool.find(pool_id);
  if (!pool) {
    eng::log_error(eng::cat(kWho, ": no drop pool '", pool_id, "'; the offer is left out"));
    return std::nullopt;
  }
  const std::vector<std::string> excluded = s->challenge().run_data().exclude_item_ids();
  // Asked for rarity 3 in a pool with lists at 3 and 1, this tries 3, skips the absent 2 and ends
  // at 1; it never steps up.
  for (int r = rarity; r >= 1; --r) {
    const std::vector<WeightedPair>* list = pool->find(r);
    if (!list) continue;
    // A copy, because the pool belongs to the shared settings and the filtering below must not
    // shrink it for later draws.
    std::vector<WeightedPair> candidates = *list;
    std::erase_if(candidates, [&](const WeightedPair& p) {
      return std::find(excluded.begin(), excluded.end(), p.id) != excluded.end() ||
             std::find(taken.begin(), taken.end(), p.id) != taken.end();
    });
    if (candidates.empty()) continue;
    return RandomUtil::random_drop_list(candidates);
  }
  eng::log_error(eng::cat(kWho, ": pool '", pool_id, "' has nothing at rarity ", rarity,
                          " or below; the offer is left out"));
  return std::nullopt;
}

std::vector<std::string> DemonUtil::refresh(eng::EntityId id) {
  std::vector<std::string> out;
  const Row* r = current_row(id);
  if (!r) return out;
  const std::vector<double> counts = reals_of(*r, "count_w_list");
  // The draw is an index from 0, so index 1 means two offers; a failed draw counts as index 0 and
  // still gives one slot.
  const int count = std::min<int>(kSlots, static_cast<int>(RandomUtil::random_w_list(counts).value_or(0)) + 1);
  const std::vector<std::string> pools = texts_of(*r, "drop_id_list");
  const double luck = DropUtil::luck_of(id);
  for (int i = 0; i < count; ++i) {
    const std::optional<size_t> group =
        draw_npc_index(reals_of(*r, "drop_pool_w_list"), pools.size(), kWho, "drop_pool_w_list");
    // A slot that fails here is given up, not drawn again.
    if (!group) continue;
    const std::vector<double> weights = npc_rarity_weights(*r, *group, luck);
    if (weights.empty()) continue;
    const int rarity = static_cast<int>(RandomUtil::random_w_list(weights).value_or(0)) + 1;
    if (std::optional<std::string> item = draw_offer(pools[*group], rarity, out)) out.push_back(*item);
  }
  return out;
}

std::optional<std::string> DemonUtil::demon_buff(eng::EntityId id) {
  // Asked before the row is looked up, so a trinket can absorb the price even on a stage without a
  // demon row.
  if (use_npc_trinket(id, "demon_no_buff_count")) return std::nullopt;
  const Row* r = current_row(id);
  if (!r) return std::nullopt;
  const std::vector<std::string> buffs = texts_of(*r, "buffs");
  const std::optional<size_t> k = draw_npc_index(reals_of(*r, "buffs_w_list"), buffs.size(), kWho, "buffs_w_list");
  if (!k) return std::nullopt;
  const std::optional<NpcGift> gift = give_npc_buff(id, buffs[*k]);
  return gift ? std::optional<std::string>(gift->buff_id) : std::nullopt;
}

}  // namespace kel
