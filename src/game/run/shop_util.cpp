/*
 * Draws the trader's offers, prices them, pays for sold gear and tells whether an item fits,
 * raises or merges with what the hero wears. It keeps no state of its own: tables and drop pools
 * come from the settings, gold and sale counts go to the hero's run data, and gear stays with the
 * player and its equipment. An offer is drawn in three steps, first the pool, then the rarity,
 * then the item. Worn and bagged gear is paid for and then removed, while a treasure must be taken
 * successfully before any gold is paid.
 */
#include "game/run/shop_util.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/run/gate_util.h"
#include "game/run/random_util.h"
#include "game/run/round_data_util.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

bool listed(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The row of a stage; below the table its first row, beyond it its last.
const Row* refresh_row(const CfgTable& table, int stage) {
  if (const Row* row = table.row(RowKey(stage))) return row;
  if (table.size() == 0) return nullptr;
  // The first and last rows stand for the lowest and highest stage only while the table is stored
  // in stage order. With stages 1 to 20, stage 0 uses row 1 and stage 25 uses row 20.
  const Row& first = *table.data.at_index(0).second;
  return stage < int_of(first, "stage_id", 1) ? &first : table.data.at_index(table.size() - 1).second.get();
}

std::vector<double> nested_reals(const Row& row, const char* column, size_t index) {
  std::vector<double> out;
  const Json* c = cell_of(row, column);
  if (!c || !c->is_array() || index >= c->size() || !(*c)[index].is_array()) return out;
  // An entry that is no number becomes 0 instead of being skipped, because the position in the
  // list decides the rarity and a gap would shift all later ones.
  for (const Json& v : (*c)[index]) out.push_back(v.is_number() ? v.get<double>() : 0.0);
  return out;
}

double sell_price_of(const ItemCfg& cfg) { return real_of(cfg.row(), "sell_price"); }

const std::string& next_item_of(const ItemCfg& cfg) {
  // Gives the function something lasting to refer to when the item has no next one. Otherwise the
  // reference points into the table row and is valid only as long as that row.
  static const std::string none;
  const Json* c = cell_of(cfg.row(), "next_item_id");
  return c && c->is_string() ? c->get_ref<const std::string&>() : none;
}

}  // namespace

std::vector<std::string> ShopUtil::shop_list(int stage, eng::EntityId id, int count,
                                             const std::vector<std::string>& ready_item_array) {
  std::vector<std::string> out;
  Services* s = services_if_any();
  if (!s || count <= 0) return out;
  Setting& st = s->setting();
  const Row* row = refresh_row(st.refresh, stage);
  if (!row) return out;
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  // The hero's luck is floored at 0 before the gate's luck is added, so a hero at -20 with a gate
  // luck of 10 draws with 10, not -10.
  const double luck = std::max(0.0, attr ? attr->get_attr(Attr::lucky) : 0.0) + GateUtil::get_gate_lucky(id);
  const std::vector<std::string> drop_ids = texts_of(*row, "drop_id_list");
  const std::vector<double> w = reals_of(*row, "w_list");
  const std::vector<double> lw = reals_of(*row, "base_lucky_w_list");
  std::vector<double> groups(w.size());
  // Luck may push a pool's weight down as well as up, hence the floor: weight 50 with a luck
  // weight of -2 and luck 30 would be -10 and becomes 0. A missing luck weight counts as 0.
  for (size_t i = 0; i < w.size(); ++i) groups[i] = std::max(0.0, w[i] + luck * (i < lw.size() ? lw[i] : 0.0));
  const std::vector<std::string> excluded = s->challenge().run_data().exclude_item_ids();
  std::vector<WeightedPair> candidates;
  for (int n = 0; n < count; ++n) {
    const std::optional<size_t> g = RandomUtil::random_w_list(groups);
    // Ends the whole call, as the pool weights stay the same for the following places. A failed
    // rarity or item draw below costs only its own place.
    if (!g || *g >= drop_ids.size()) break;
    const std::string& drop_id = drop_ids[*g];
    std::vector<double> rarity_w = nested_reals(*row, "drop_w_list", *g);
    const std::vector<double> luck_w = nested_reals(*row, "lucky_w_list", *g);
    // The rarity weights were read anew for this offer, so the luck share is added once and does
    // not build up from one offer to the next.
    for (size_t j = 0; j < rarity_w.size() && j < luck_w.size(); ++j) rarity_w[j] += luck_w[j] * luck;
    const std::optional<size_t> r = RandomUtil::random_w_list(rarity_w);
    if (!r) continue;
    // List positions start at 0 and rarities at 1, so the first weight belongs to rarity 1.
    const int rarity = static_cast<int>(*r) + 1;
    const RarityPool* pool = st.drop_pool.find(drop_id);
    const std::vector<WeightedPair>* list = pool ? pool->find(rarity) : nullptr;
    candidates.clear();
    if (list) {
      for (const WeightedPair& p : *list) {
        if (!listed(out, p.id) && !listed(ready_item_array, p.id) && !listed(excluded, p.id)) candidates.push_back(p);
      }
    }
    // Every candidate of the rarity locked, drawn or excluded: this offer place stays
    // unfilled rather than repeat an item.
    std::optional<std::string> item = RandomUtil::random_drop_list(candidates);
    if (!item) {
      eng::log_warning(eng::cat("shop: drop pool '", drop_id, "' has no item left at rarity ", rarity));
      continue;
    }
    // Must come before the push_back, which moves the id out of item.
    st.not_buy_down_w(*item, drop_id, rarity);
    out.push_back(std::move(*item));
  }
  return out;
}

std::string ShopUtil::rarity_item_id(int rarity, const std::vector<std::string>& ready_item_array) {
  Services* s = services_if_any();
  const RarityPool* pool = s ? s->setting().drop_pool.find(std::string(kUpPool)) : nullptr;
  const std::vector<WeightedPair>* list = pool ? pool->find(rarity) : nullptr;
  if (!list) return {};
  std::vector<WeightedPair> candidates;
  for (const WeightedPair& p : *list) {
    if (!listed(ready_item_array, p.id)) candidates.push_back(p);
  }
  // An empty id covers each way of finding nothing: no services, no pool, no list for the rarity,
  // or all its items already on the trader's list.
  return RandomUtil::random_drop_list(candidates).value_or(std::string());
}

double ShopUtil::item_price_at(int stage, double price, double u, double discount) {
  // The discount is a percentage that stays to be paid: price 100 at stage 3 with u 1 and discount
  // 90 is 100 × 1.1449 × 0.9 = 103.04, so 103. Stage 1 has no growth.
  return std::floor(price * std::pow(kStageGrowth, stage - 1) * u * discount / 100.0);
}

double ShopUtil::item_price(int stage, double price, eng::EntityId id) {
  // Each call draws a new factor, so asking twice for the same offer can give two prices; the
  // caller has to keep the first.
  const double u = eng::global_rng().randf_range(kPriceLow, kPriceHigh);
  return item_price_at(stage, price, u, RoundDataUtil::get_shop_discount(id));
}

// With base 4, no earlier refresh costs 4, and a count of 2 gives 4 × 1.3924 = 5.57, so 5.
double ShopUtil::refresh_price(double base, int count) { return std::floor(base * std::pow(kRefreshGrowth, count)); }

double ShopUtil::sell(const std::string& slot, eng::EntityId id) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!s || !rd || slot.empty()) return 0.0;
  Setting& st = s->setting();
  if (slot == "l" || slot == "r") {
    auto* player = dynamic_cast<Player*>(combat::node_of(id));
    const std::string weapon = player ? player->hand_weapon(slot) : std::string();
    if (weapon.empty()) return 0.0;
    const WeaponCfg* row = st.weapons.find(weapon);
    // The price is read before the weapon is dropped. A weapon without a table row pays 0 but is
    // still counted as sold and leaves the hand.
    const double paid = row ? std::floor(row->sell_price) : 0.0;
    rd->add_money(paid);
    rd->round_type_add("sell_w_c", 1);
    player->drop_weapon(slot);
    return paid;
  }
  if (C_Equip* equip = combat::find<C_Equip>(id); equip && equip->slot_is_wear(slot)) {
    const EquipCfg* row = st.equips.find(equip->worn(slot));
    const double paid = row ? std::floor(row->sell_price) : 0.0;
    rd->add_money(paid);
    rd->round_type_add("sell_e_c", 1);
    equip->drop_equip(slot);
    return paid;
  }
  static const char* const kBodySlots[] = {"hat", "body", "glass", "waist", "shoe"};
  // A body slot with nothing in it ends here, so its name is not taken for a treasure id below.
  if (std::find(std::begin(kBodySlots), std::end(kBodySlots), slot) != std::end(kBodySlots)) return 0.0;
  // A trinket, one copy, at its price as it stands.
  const Row* row = st.treasure.row(slot);
  // The row is checked first, so an unknown id removes nothing, and a failed drop pays nothing.
  // Unlike gear, the price is not rounded down.
  if (!row || !player_items().drop_treasure(id, slot)) return 0.0;
  const double paid = real_of(*row, "sell_price");
  rd->add_money(paid);
  rd->round_type_add("sell_t_c", 1);
  return paid;
}

double ShopUtil::sell_bag(int index, eng::EntityId id) {
  Services* s = services_if_any();
  C_RoundData* rd = combat::find<C_RoundData>(id);
  C_Equip* equip = combat::find<C_Equip>(id);
  if (!s || !rd || !equip || index < 0 || index >= C_Equip::kBagSize) return 0.0;
  // A reference into the bag, so clearing it below empties this place and leaves the other places
  // at their index. The item's row must be looked up before that.
  std::string& place = equip->bag[index];
  if (place.empty()) return 0.0;
  const ItemCfg* cfg = s->setting().item_cfg.find(place);
  const double paid = cfg ? std::floor(sell_price_of(*cfg)) : 0.0;
  rd->add_money(paid);
  // Whatever is not known to be a weapon counts as sold equipment, including an id without a row.
  rd->round_type_add(cfg && cfg->item_type == ItemType::weapon ? "sell_w_c" : "sell_e_c", 1);
  place.clear();
  return paid;
}

bool ShopUtil::is_can_equip(const std::string& item_id, eng::EntityId id) {
  Services* s = services_if_any();
  const ItemCfg* cfg = s ? s->setting().item_cfg.find(item_id) : nullptr;
  if (!cfg) return false;
  switch (cfg->item_type) {
    case ItemType::equip: {
      C_Equip* equip = combat::find<C_Equip>(id);
      const EquipCfg* row = s->setting().equips.find(item_id);
      // Needs the item's row in the equipment table as well, since only that names the slot to
      // test.
      return equip && row && !equip->slot_is_wear(row->slot);
    }
    case ItemType::weapon: {
      auto* player = dynamic_cast<Player*>(combat::node_of(id));
      return player && (player->hand_free("l") || player->hand_free("r"));
    }
    case ItemType::treasure:
      return true;
    default:
      return false;
  }
}

std::optional<LvUpItem> ShopUtil::get_lv_up_item_id(const std::string& item_id, eng::EntityId id) {
  Services* s = services_if_any();
  const ItemCfg* cfg = s ? s->setting().item_cfg.find(item_id) : nullptr;
  if (!cfg) return std::nullopt;
  const std::string& next = next_item_of(*cfg);
  if (cfg->item_type == ItemType::equip) {
    C_Equip* equip = combat::find<C_Equip>(id);
    const EquipCfg* row = s->setting().equips.find(item_id);
    // The ids must match exactly: another item in the same slot, even a higher step of this one,
    // is no twin.
    if (equip && row && equip->worn(row->slot) == item_id) return LvUpItem{row->slot, next};
    return std::nullopt;
  }
  if (cfg->item_type == ItemType::weapon) {
    auto* player = dynamic_cast<Player*>(combat::node_of(id));
    if (!player) return std::nullopt;
    // When both hands hold the weapon, the left one is reported and raised first.
    for (const char* hand : {"l", "r"}) {
      if (player->hand_weapon(hand) == item_id) return LvUpItem{hand, next};
    }
  }
  return std::nullopt;
}

bool EquipUtil::is_can_bag_merge(const std::string& slot, eng::EntityId id) {
  Services* s = services_if_any();
  C_Equip* equip = combat::find<C_Equip>(id);
  if (!s || !equip) return false;
  const bool hand = slot == "l" || slot == "r";
  std::string item;
  auto* player = dynamic_cast<Player*>(combat::node_of(id));
  if (hand) {
    item = player ? player->hand_weapon(slot) : std::string();
  } else {
    item = equip->worn(slot);
  }
  // An empty slot has to stop here: free bag places are empty strings too, and the search at the
  // end would take one for a twin.
  const ItemCfg* cfg = item.empty() ? nullptr : s->setting().item_cfg.find(item);
  if (!cfg || next_item_of(*cfg).empty()) return false;
  // A twin in the other hand is enough for a weapon. If that hand holds something else, the bag is
  // still searched, as it is for body slots.
  if (hand && player && player->hand_weapon(slot == "l" ? "r" : "l") == item) return true;
  return listed({equip->bag.begin(), equip->bag.end()}, item);
}

}  // namespace kel
