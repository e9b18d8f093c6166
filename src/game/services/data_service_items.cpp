// The run data's item half: the shop's offers with their prices, locks, refreshes and
// raises, purchases, sales, merges and swaps, and the read models the inventory panels
// draw. The rules behind the draws and prices are ShopUtil's.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/run/round_data_util.h"
#include "game/run/shop_util.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr int kShopSize = 3;
constexpr int kTopRarity = 6;
constexpr const char* kNoGold = "当前金币不足";
constexpr const char* kNoRoom = "当前装备槽位不足";

void toast(const std::string& text) {
  if (Gd* g = gd_if_any()) g->show_tips(text);
}

// Null without services as well as for an unknown id, so callers treat both alike as no such item.
const ItemCfg* item_of(const std::string& id) {
  Services* s = services_if_any();
  return s ? s->setting().item_cfg.find(id) : nullptr;
}

// An empty result marks an item that cannot be merged; can_wear and item_merge both rely on that.
std::string next_of(const ItemCfg& cfg) { return text_of(cfg.row(), "next_item_id"); }

// The cfg pointer refers to the settings' row and is not owned, so the returned data must not
// outlive the item table.
ItemSlotData slot_data(const ItemCfg& cfg, const std::string& slot = {}, int count = 0) {
  ItemSlotData d;
  d.rarity = cfg.rarity;
  d.res = text_of(cfg.row(), "icon_res");
  d.id = cfg.item_id;
  d.cfg = &cfg;
  d.count = count;
  d.slot = slot;
  return d;
}

// Runs the fire handler of every buff of a type on the hero and hands each result over.
template <class F>
void fire_type_buffs(eng::EntityId hero, std::string_view type, F&& each) {
  // A hero lacking either component gets no call at all, so callers start from a neutral value: 1
  // for a product, 0 for a sum.
  C_RoleAttr* attr = combat::find<C_RoleAttr>(hero);
  C_Buff* store = combat::find<C_Buff>(hero);
  if (!attr || !store) return;
  for (const BuffPtr& b : find_type_buff(store->buff_data_list(), type, "")) {
    each(buff_handlers().call_role(b->fire_func, b->fire_handler, *attr, b->fire_func_args(), *b, 4));
  }
}

// The product of the hero's buying buffs' rates (1 when none fires).
double buy_rate(eng::EntityId hero) {
  double rate = 1.0;
  fire_type_buffs(hero, "shop_buy", [&](const HandlerResult& r) {
    // Results of another type leave the rate alone. Two buffs returning 0.8 and 0.5 give 0.4. The
    // handlers run again on every call, so a purchase should ask once and keep the value.
    if (const double* v = std::get_if<double>(&r)) rate *= *v;
  });
  return rate;
}

}  // namespace

// --- wearing, merging, swapping, selling

bool DataService::can_wear(const std::string& item_id) const {
  const ItemCfg* cfg = item_of(item_id);
  Player* p = player_.get();
  if (!cfg || !p) return false;
  // Treasures take neither a slot nor a bag place, so none of the room checks below apply to them.
  if (cfg->item_type == ItemType::treasure) return true;
  if (ShopUtil::is_can_equip(item_id, p_entity_id)) return true;
  // No slot is free here, but a worn twin may still be raised in place. A result with an empty
  // item id counts as no raise.
  if (auto up = ShopUtil::get_lv_up_item_id(item_id, p_entity_id); up && !up->item_id.empty()) return true;
  C_Equip* e = combat::find<C_Equip>(p_entity_id);
  if (!e) return false;
  // A full bag still has room when one of its places holds the same item and the row names a next
  // one, because the two can merge there.
  const bool mergeable = !next_of(*cfg).empty();
  return std::any_of(e->bag.begin(), e->bag.end(),
                     [&](const std::string& place) { return place.empty() || (mergeable && place == item_id); });
}

bool DataService::item_merge(const std::string& slot) {
  Services* s = services_if_any();
  Player* p = player_.get();
  C_Equip* e = combat::find<C_Equip>(p_entity_id);
  if (!s || !p || !e) return false;
  const bool hand = slot == "l" || slot == "r";
  // Hand weapons are read from the player and other pieces from the equipment component, hence the
  // two branches below. The id is copied because the drops empty the slot it came from.
  const std::string item = hand ? p->hand_weapon(slot) : e->worn(slot);
  const ItemCfg* cfg = item.empty() ? nullptr : item_of(item);
  if (!cfg) return false;
  const std::string next = next_of(*cfg);
  // Tested before anything is dropped: a next id without a row would otherwise cost the hero the
  // worn item and give nothing back.
  if (next.empty() || !item_of(next)) return false;
  auto bag_place = std::find(e->bag.begin(), e->bag.end(), item);
  if (hand) {
    const std::string other = slot == "l" ? "r" : "l";
    // The other hand goes before the bag. With the same weapon in both hands and in the bag,
    // merging "l" uses up the two held ones, wears the next item in "l" and leaves the bag's copy
    // alone.
    if (p->hand_weapon(other) == item) {
      p->drop_weapon(other);
      p->drop_weapon(slot);
      p->wear_weapon(next, p_entity_id, slot);
    } else if (bag_place != e->bag.end()) {
      p->drop_weapon(slot);
      p->wear_weapon(next, p_entity_id, slot);
      // The bag's twin is the second half of the merge; if it stayed, one item would have paid for
      // the raise.
      bag_place->clear();
    } else {
      return false;
    }
  } else {
    // Outside the hands the bag is the only place searched for a twin.
    if (bag_place == e->bag.end()) return false;
    e->drop_equip(slot);
    e->wear_equip(next);
    bag_place->clear();
  }
  s->event_bus().wear_equip_changed.emit();
  return true;
}

bool DataService::equip_exchange(const std::string& slot, int index) {
  C_Equip* e = combat::find<C_Equip>(p_entity_id);
  Services* s = services_if_any();
  // The component takes the place first and the slot second, the reverse of this method. A refused
  // swap returns before the signal, so the screens are not told of a change that did not happen.
  if (!e || !s || !e->exchange(index, slot)) return false;
  s->event_bus().wear_equip_changed.emit();
  return true;
}

double DataService::sell_equip(const std::string& slot) {
  // ShopUtil::sell is given a slot name here and a treasure id in sell_treasure. The signals below
  // go out even when nothing was paid, which only makes the screens read again.
  const double paid = ShopUtil::sell(slot, p_entity_id);
  if (Services* s = services_if_any()) {
    notify_gold_changed();
    s->event_bus().wear_equip_changed.emit();
  }
  return paid;
}

double DataService::sell_bag(int index) {
  const double paid = ShopUtil::sell_bag(index, p_entity_id);
  if (Services* s = services_if_any()) {
    notify_gold_changed();
    s->event_bus().wear_equip_changed.emit();
  }
  return paid;
}

double DataService::sell_treasure(const std::string& treasure_id) {
  eng::log_info(eng::cat("出售treasure:", eng::printable(treasure_id)));
  const double paid = ShopUtil::sell(treasure_id, p_entity_id);
  if (Services* s = services_if_any()) {
    notify_gold_changed();
    s->event_bus().treasure_changed.emit();
  }
  return paid;
}

EquipList DataService::get_equip_list() const {
  EquipList out;
  C_Equip* e = combat::find<C_Equip>(p_entity_id);
  if (e) {
    for (const auto& [slot, id] : e->equip) {
      // The hands are skipped because they are read from the player below; listing them here too
      // would show a weapon twice.
      if (id.empty() || slot == "l" || slot == "r") continue;
      if (const ItemCfg* cfg = item_of(id)) out.equips.push_back(slot_data(*cfg, slot));
    }
    // Both sizes bound the loop, since the read model has four places. Each item keeps its bag
    // index, so an empty place stays an empty optional and the index still fits equip_exchange and
    // sell_bag.
    for (size_t i = 0; i < e->bag.size() && i < out.bag.size(); ++i) {
      if (const ItemCfg* cfg = e->bag[i].empty() ? nullptr : item_of(e->bag[i])) out.bag[i] = slot_data(*cfg);
    }
  }
  if (Player* p = player_.get()) {
    for (const char* hand : {"l", "r"}) {
      const ItemCfg* cfg = p->hand_free(hand) ? nullptr : item_of(p->hand_weapon(hand));
      if (!cfg) continue;
      (hand[0] == 'l' ? out.l : out.r) = slot_data(*cfg, hand);
    }
  }
  return out;
}

std::vector<ItemSlotData> DataService::get_treasure_list() const {
  std::vector<ItemSlotData> out;
  for (const auto& [id, n] : player_items().treasure_counts(p_entity_id)) {
    // A treasure whose count has dropped to zero may still have an entry; it is not shown.
    if (n <= 0) continue;
    if (const ItemCfg* cfg = item_of(id)) out.push_back(slot_data(*cfg, {}, n));
  }
  return out;
}

std::vector<std::pair<std::string, int>> DataService::get_suit_dic() const {
  std::vector<std::pair<std::string, int>> out;
  if (C_Equip* e = combat::find<C_Equip>(p_entity_id)) {
    for (const auto& [id, entry] : e->suit_dic) out.emplace_back(id, entry.suit_count);
  }
  return out;
}

// --- the shop

Json DataService::shop_item(const std::string& item_id) const {
  const ItemCfg* cfg = item_of(item_id);
  // A null entry stands for an empty place: shop_entries turns it into an empty optional and
  // buy_shop_item answers no_offer.
  if (!cfg) return Json();
  const int stage = RoundDataUtil::get_stage_id(p_entity_id);
  Json entry = Json::object();
  entry["cfg"] = cfg->row();
  // The stage and the row's price go into the draw, so two calls for one item may store different
  // prices. The shop price rate is not applied here but in shop_price, when the offer is shown or
  // bought.
  entry["price"] = ShopUtil::item_price(stage, real_of(cfg->row(), "price"), p_entity_id);
  entry["id"] = item_id;
  // Taken from the lock list rather than passed in, so an offer rebuilt by gen_shop_list keeps its
  // lock.
  entry["locked"] = equip_lock_list_->contains(item_id);
  return entry;
}

const Json& DataService::gen_shop_list() {
  std::vector<std::string> locked;
  // The lock list is keyed by item id; only the keys matter.
  for (auto it = equip_lock_list_->begin(); it != equip_lock_list_->end(); ++it) locked.push_back(it.key());
  // With one offer locked, 3 - 1 = 2 new ones are asked for, and the locked one is appended after
  // them. A locked offer can therefore change its index between refreshes.
  const int count = kShopSize - static_cast<int>(locked.size());
  if (count <= 0) return *equip_shop_list_;
  const int stage = RoundDataUtil::get_stage_id(p_entity_id);
  std::vector<std::string> ids = ShopUtil::shop_list(stage, p_entity_id, count, locked);
  ids.insert(ids.end(), locked.begin(), locked.end());
  Json list = Json::array();
  for (const std::string& id : ids) list.push_back(shop_item(id));
  *equip_shop_list_ = std::move(list);
  return *equip_shop_list_;
}

std::vector<std::optional<ShopEntry>> DataService::shop_entries() const {
  std::vector<std::optional<ShopEntry>> out;
  if (!equip_shop_list_->is_array()) return out;
  for (const Json& e : *equip_shop_list_) {
    const Json* id = cell_of(e, "id");
    const ItemCfg* cfg = id && id->is_string() ? item_of(id->get<std::string>()) : nullptr;
    // The empty optional keeps later offers at their own index, which buy_shop_item,
    // set_offer_locked and shop_item_up use to address the stored list.
    if (!cfg) {
      out.emplace_back();
      continue;
    }
    out.push_back(ShopEntry{cfg->item_id, real_of(e, "price"), flag_of(e, "locked"), cfg});
  }
  return out;
}

double DataService::shop_price(double price) const {
  C_RoleAttr* attr = combat::find<C_RoleAttr>(p_entity_id);
  // Without a hero the rate is 100, which leaves the price unscaled apart from the rounding. With
  // a rate of 90, a price of 55 gives 49.5 and shows as 49.
  const double rate = attr ? attr->get_attr(Attr::shop_price_rate) : 100.0;
  return std::floor(rate * price / 100.0);
}

double DataService::get_shop_discount() const { return RoundDataUtil::get_shop_discount(p_entity_id); }

double DataService::calc_refresh_price(int count) const {
  C_RoundData* rd = round_data();
  // Free refreshes come first whatever count is asked for; the paid price only matters once they
  // are used up.
  if (rd && rd->get_number("refresh_free_count") != 0) return 0.0;
  const double base = rd ? rd->refresh_price : 100.0;
  return ShopUtil::refresh_price(base, count);
}

void DataService::refresh_shop() {
  C_RoundData* rd = round_data();
  if (!rd) return;
  rd->round_type_add("refresh_shop_c", 1);
  // Only a paid refresh raises refresh_count, so free ones do not make the next paid one dearer,
  // while the counter above takes in both kinds.
  if (rd->get_number("refresh_free_count") != 0) {
    RoundDataUtil::cost_refresh_count(p_entity_id);
  } else {
    ++refresh_count;
  }
}

bool DataService::buy_refresh() {
  if (!round_data()) return false;
  // The price is read before refresh_shop books anything, because the booking changes both values
  // it depends on. Gold equal to the price is enough.
  const double price = calc_refresh_price();
  if (price > gold()) {
    toast(kNoGold);
    return false;
  }
  if (price > 0) cost_gold(price, "shop");
  refresh_shop();
  gen_shop_list();
  return true;
}

BuyOutcome DataService::buy_shop_item(int index) {
  BuyOutcome out;
  Services* s = services_if_any();
  if (!s || !round_data() || index < 0 || !equip_shop_list_->is_array() ||
      index >= static_cast<int>(equip_shop_list_->size())) {
    return out;
  }
  // This refers into the stored list, so the list must not be redrawn before the place is emptied
  // further down. The id is copied and cfg points to the item table, so both outlast the entry.
  Json& entry = (*equip_shop_list_)[static_cast<size_t>(index)];
  const Json* id_cell = cell_of(entry, "id");
  const std::string id = id_cell && id_cell->is_string() ? id_cell->get<std::string>() : std::string();
  const ItemCfg* cfg = item_of(id);
  if (!cfg) {
    if (!id.empty()) eng::log_warning(eng::cat("shop: offer '", eng::printable(id), "' is no item; refused"));
    return out;
  }
  // The buying buffs scale the shown price once, here. The purse must hold both the price
  // charged and the full price: a purchase that turns out free is still one the hero had
  // to afford.
  const double full = shop_price(real_of(entry, "price"));
  // With a full price of 49 and a rate of 0.5 the charge is floor(24.5) = 24, yet the purse must
  // hold 49. A rate above 1 turns this round: at 1.2 the charge is 58, and 58 is needed. A
  // negative product charges nothing.
  const double cost = std::max(0.0, std::floor(full * buy_rate(p_entity_id)));
  if (std::max(cost, full) > gold()) {
    toast(kNoGold);
    out.result = BuyResult::no_gold;
    return out;
  }
  // Every copy must find room before any is handed out (extra copies are treasures only,
  // which always fit; the first copy of a weapon or a piece is checked here).
  if (!can_wear(id)) {
    toast(kNoRoom);
    s->event_bus().slot_occupied.emit(id);
    out.result = BuyResult::no_room;
    return out;
  }
  // This fires the extra-copy buffs, so it comes after the last refusal.
  const int copies = 1 + handle_shop_buy_count(id);
  for (int n = 0; n < copies; ++n) {
    if (wear_item(id) != 0) {
      // can_wear said yes: a refusal now is a fault of the rules, not of the purse.
      eng::log_error(eng::cat("shop: '", id, "' was refused after its room was checked"));
      break;
    }
  }
  // The same step as in handle_shop_buy_cost, which is not called here because it would apply the
  // buying rate a second time. Placed after the refusals, it counts only items really bought.
  s->setting().choose_drop_fix(cfg->item_type_array);
  cost_gold(cost, "shop");
  out.result = BuyResult::bought;
  out.charged = cost;
  // A lock left behind would make gen_shop_list bring the bought item back and draw one new offer
  // fewer.
  equip_lock_list_->erase(id);
  // The place is set to null rather than removed, so the offers after it keep their index.
  entry = Json();
  C_RoundData* rd = round_data();
  // Every type other than weapon and treasure is counted as equipment.
  const char* kind = cfg->item_type == ItemType::weapon ? "buy_w_c" : cfg->item_type == ItemType::treasure ? "buy_t_c"
                                                                                                          : "buy_e_c";
  rd->round_type_add(kind, 1);
  // One counter for each rarity: an item of rarity 3 adds to "shop_buy_3". Extra copies do not
  // count, since both counters rise by one a purchase.
  rd->round_type_add(eng::cat("shop_buy_", cfg->rarity), 1);
  return out;
}

bool DataService::set_offer_locked(int index, bool locked) {
  if (index < 0 || !equip_shop_list_->is_array() || index >= static_cast<int>(equip_shop_list_->size())) return false;
  Json& entry = (*equip_shop_list_)[static_cast<size_t>(index)];
  const Json* id = cell_of(entry, "id");
  // A bought place is null and has no id, so it cannot be locked.
  if (!id || !id->is_string()) return false;
  const std::string item = id->get<std::string>();
  if (locked) {
    (*equip_lock_list_)[item] = item;
  } else {
    equip_lock_list_->erase(item);
  }
  // The lock is held twice: the list decides what survives a refresh, the flag is what
  // shop_entries reports. Both must change together.
  entry["locked"] = locked;
  return true;
}

int DataService::round_shop_up_count() const {
  C_RoundData* rd = round_data();
  return rd ? static_cast<int>(rd->get_number("round_shop_up_c")) : 0;
}

void DataService::set_round_shop_up_count(int v) {
  if (C_RoundData* rd = round_data()) rd->set_type_v("round_shop_up_c", v);
}

int DataService::round_hero_skill_count() const {
  C_RoundData* rd = round_data();
  return rd ? static_cast<int>(rd->get_number("hero_skill_c")) : 0;
}

void DataService::set_round_hero_skill_count(int v) {
  if (C_RoundData* rd = round_data()) rd->set_type_v("hero_skill_c", v);
}

double DataService::round_shop_up_price() const {
  C_Buff* store = combat::find<C_Buff>(p_entity_id);
  Services* s = services_if_any();
  if (!store || !s) return 0.0;
  const std::vector<BuffPtr> ups = find_type_buff(store->buff_data_list(), "shop_up", "");
  if (ups.empty()) return 0.0;
  // Only the first "shop_up" buff sets the price; further ones do not add to it. The prices come
  // from its table row.
  const Row* row = s->setting().buff.row(ups.front()->buff_id);
  const Json* param = row ? cell_of(*row, "param") : nullptr;
  const std::vector<double> prices = param ? reals_of(*param, "up_price") : std::vector<double>{};
  if (prices.empty()) return 0.0;
  // The number of upgrades already used picks the price, and the last price holds from then on.
  // With prices 10, 20, 30 the first upgrade costs 10 and the fifth 30.
  const size_t n = static_cast<size_t>(std::max(0, round_hero_skill_count()));
  return prices[std::min(n, prices.size() - 1)];
}

void DataService::use_shop_up_count() {
  // Both counters move before the buffs fire, so their handlers see the upgrade as used. As the
  // second counter picks the next price, the price of this upgrade has to be read before this
  // call.
  set_round_shop_up_count(round_shop_up_count() - 1);
  set_round_hero_skill_count(round_hero_skill_count() + 1);
  handle_shop_item_up();
}

bool DataService::shop_item_up(int index) {
  const std::vector<std::optional<ShopEntry>> entries = shop_entries();
  // The entries match the stored list index for index, so an empty optional here is a place
  // already bought.
  if (index < 0 || index >= static_cast<int>(entries.size()) || !entries[index] || round_shop_up_count() == 0) {
    return false;
  }
  const double price = round_shop_up_price();
  if (price > gold()) {
    toast(kNoGold);
    return false;
  }
  std::vector<std::string> offered;
  for (const auto& e : entries) {
    if (e) offered.push_back(e->id);
  }
  // The ids on offer go along with the wanted rarity. An offer of rarity 6 asks for rarity 6
  // again, as the cap stops it from going higher.
  const std::string raised = ShopUtil::rarity_item_id(std::min(kTopRarity, entries[index]->cfg->rarity + 1), offered);
  // Returning before the charge means that a failed draw costs neither gold nor an upgrade.
  if (raised.empty()) return false;
  cost_gold(price, "shop");
  // The lock belonged to the replaced item. Left in the list, it would bring that item back at the
  // next refresh.
  equip_lock_list_->erase(entries[index]->id);
  (*equip_shop_list_)[static_cast<size_t>(index)] = shop_item(raised);
  use_shop_up_count();
  return true;
}

double DataService::handle_shop_buy_cost(const ItemCfg& cfg, double cost) {
  if (Services* s = services_if_any()) s->setting().choose_drop_fix(cfg.item_type_array);
  return cost * buy_rate(p_entity_id);
}

int DataService::handle_shop_buy_count(const std::string& item_id) {
  const ItemCfg* cfg = item_of(item_id);
  if (!cfg || cfg->item_type != ItemType::treasure) return 0;
  double extra = 0.0;
  fire_type_buffs(p_entity_id, "shop_buy_count", [&](const HandlerResult& r) {
    if (const double* v = std::get_if<double>(&r)) extra += *v;
  });
  // The sum is cut to a whole number, so 1.9 gives one extra copy, and a negative sum gives none.
  return std::max(0, static_cast<int>(extra));
}

void DataService::handle_shop_item_up() {
  // The results are dropped; the handlers are called only for their effects.
  fire_type_buffs(p_entity_id, "shop_up_use", [](const HandlerResult&) {});
}

}  // namespace kel
