/*
 * Turns kills into items for the two settlement boxes and supplies the luck, row fallback and pool
 * pick that gates and other drops share. A box runs from the kill counters of the round data to a
 * table row, then to a number of drops through count_drops, and drop_list turns that number into
 * items through pick. The kill counters are only read here, so moving the last_kill values on
 * after a settlement is left to the caller.
 */
#include "game/run/drop_util.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/gate_util.h"
#include "game/run/random_util.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

bool listed(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Entry i of a list of lists as numbers (empty when the row lacks it).
std::vector<double> nested_reals(const Row& row, const char* column, size_t i) {
  std::vector<double> out;
  const Json* c = cell_of(row, column);
  // A missing cell, an index past the end or an entry that is no list all give an empty result,
  // which callers see as no weights.
  if (!c || !c->is_array() || i >= c->size() || !(*c)[i].is_array()) return out;
  for (const Json& v : (*c)[i]) out.push_back(as_real(v));
  return out;
}

}  // namespace

double DropUtil::luck_of(eng::EntityId id) {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  return attr ? std::max(0.0, attr->get_attr(Attr::lucky)) : 0.0;
}

std::optional<RowKey> DropUtil::get_cfg_id(int stage, const CfgTable& table) {
  if (table.data.empty()) return std::nullopt;
  const RowKey key(static_cast<int64_t>(stage));
  if (table.data.contains(key)) return key;
  // Any stage without its own row lands here, not just one past the end: with rows 1 to 20, both
  // stage 25 and stage 0 use row 20.
  return table.data.at_index(table.data.size() - 1).first;
}

double DropUtil::kill_chance(const Row& row, double lucky, bool elite) {
  const double rate = real_of(row, "drop_rate");
  // With a drop_rate of 500 and 10 luck a normal kill has 503, so the draws 0 to 502 drop; an
  // elite stays at 500.
  return elite ? rate : rate + std::max(0.0, lucky) * kLuckPerPoint;
}

int DropUtil::count_drops(int kills, double chance) {
  int n = 0;
  for (int k = 0; k < kills; ++k) n += drops(eng::global_rng().randi_range(0, MAX_RATE_CONST), chance) ? 1 : 0;
  return n;
}

std::vector<std::string> DropUtil::stage_end_normal_box(eng::EntityId id) { return stage_end_box(id, false); }
std::vector<std::string> DropUtil::stage_end_elite_box(eng::EntityId id) { return stage_end_box(id, true); }

std::vector<std::string> DropUtil::stage_end_box(eng::EntityId id, bool elite) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !rd) return {};
  const int stage = static_cast<int>(rd->get_number("passed_stage"));
  // The counters are running totals: 42 kills now against 30 at the last settlement roll 12 times.
  // Until the last_kill values move, another call rolls for the same kills again.
  const double kills = elite ? rd->get_number("kill_elite") - rd->get_number("last_kill_elite")
                             : rd->get_number("kill_normal") - rd->get_number("last_kill_normal");
  if (kills <= 0) return {};
  const CfgTable& table = elite ? s->setting().elite_drop : s->setting().normal_drop;
  const std::optional<RowKey> key = get_cfg_id(stage, table);
  const Row* row = key ? table.row(*key) : nullptr;
  if (!row) return {};
  const int count = count_drops(static_cast<int>(kills), kill_chance(*row, luck_of(id), elite));
  return drop_list(id, stage, *row, count);
}

std::vector<std::string> DropUtil::drop_list(eng::EntityId id, int, const Row& row, int count) {
  std::vector<std::string> box;
  if (count <= 0) return box;
  Services* s = services_if_any();
  if (!s) return box;
  // The gate's luck counts for rarity only; the chance that a kill drops at all was settled with
  // the hero's luck alone.
  const double luck = luck_of(id) + GateUtil::get_gate_lucky(id);
  const std::vector<double> groups = reals_of(row, "w_list");
  const std::vector<std::string> drop_ids = texts_of(row, "drop_id_list");
  const std::vector<std::string> excluded = s->challenge().run_data().exclude_item_ids();
  for (int n = 0; n < count; ++n) {
    const std::optional<size_t> g = RandomUtil::random_w_list(groups);
    if (!g || *g >= drop_ids.size()) break;
    std::vector<double> rarity_w = nested_reals(row, "drop_w_list", *g);
    const std::vector<double> luck_w = nested_reals(row, "lucky_w_list", *g);
    // Weights 70, 25, 5 with luck weights 0, 1, 0.5 and 10 luck become 70, 35, 10. Entries beyond
    // the shorter list keep their plain weight.
    for (size_t j = 0; j < rarity_w.size() && j < luck_w.size(); ++j) rarity_w[j] += luck_w[j] * luck;
    const std::optional<size_t> r = RandomUtil::random_w_list(rarity_w);
    if (!r) continue;
    // The weight index starts at 0 and rarities at 1, hence the + 1. Passing the box as the taken
    // list keeps its items distinct; a failed pick uses up its turn.
    if (auto item = pick(drop_ids[*g], static_cast<int>(*r) + 1, box, excluded)) box.push_back(std::move(*item));
  }
  return box;
}

std::optional<std::string> DropUtil::pick(const std::string& drop_id, int rarity, const std::vector<std::string>& taken,
                                          const std::vector<std::string>& excluded) {
  Services* s = services_if_any();
  const RarityPool* pool = s ? s->setting().drop_pool.find(drop_id) : nullptr;
  if (!pool || pool->empty()) {
    eng::log_warning(eng::cat("drop pool '", drop_id, "' is empty; no item"));
    return std::nullopt;
  }
  const std::vector<WeightedPair>* list = pool->find(rarity);
  if (!list) {
    std::vector<int> rarities;
    for (const auto& [r, pairs] : *pool) rarities.push_back(r);
    // Reached only when the pool has no list for the rarity, not when that list is used up. The
    // empty check above guarantees at least one rarity here, so the dereference holds.
    list = pool->find(*RandomUtil::random_list_index(rarities));
  }
  std::vector<WeightedPair> candidates;
  for (const WeightedPair& p : *list) {
    if (!listed(taken, p.id) && !listed(excluded, p.id)) candidates.push_back(p);
  }
  std::optional<std::string> item = RandomUtil::random_drop_list(candidates);
  if (!item) eng::log_warning(eng::cat("drop pool '", drop_id, "' has no item left at rarity ", rarity));
  return item;
}

}  // namespace kel
