/*
 * Gives the hero's item records one front: the calls look up the component on the hero's entity
 * afresh and forward to it, so no pointer into an entity is kept between calls. The components
 * from make_components must be on the entity before set_entity_id runs, since it finds them
 * through that entity. Where a record is absent, some calls do nothing, some warn once and report
 * failure, and wear_treasure applies the attributes and buffs itself. Callers reach all this
 * through player_items(), which hands out the plugged-in port or the built-in one.
 */
#include "game/player/player_items.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_reward.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/c_equip.h"
#include "game/player/c_treasure.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Not owned: whoever plugs a port in must keep it alive until it is replaced or reset to null.
PlayerItemsPort* g_port = nullptr;

// The whole text is the key, so an id reported bare and the same id reported with " (bag)" give
// one warning each.
void missing_once(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) {
    eng::log_warning(eng::cat("the hero has no item records: ", what, " is not kept"));
  }
}

C_Equip* equip_of(eng::EntityId player) { return combat::find<C_Equip>(player); }
C_Treasure* treasure_of(eng::EntityId player) { return combat::find<C_Treasure>(player); }

}  // namespace

// Ownership passes to the caller.
std::vector<std::unique_ptr<eng::Component>> PlayerItemsPort::make_components() {
  std::vector<std::unique_ptr<eng::Component>> out;
  out.push_back(std::make_unique<C_Equip>());
  out.push_back(std::make_unique<C_Treasure>());
  out.push_back(std::make_unique<C_Reward>());
  return out;
}

void PlayerItemsPort::set_entity_id(eng::EntityId player) {
  if (C_Equip* e = equip_of(player)) e->set_entity_id(player);
  if (C_Treasure* t = treasure_of(player)) t->set_entity_id(player);
  if (C_Reward* r = combat::find<C_Reward>(player)) r->set_entity_id(player);
}

void PlayerItemsPort::disconnect_signal(eng::EntityId player) {
  if (C_Reward* r = combat::find<C_Reward>(player)) r->disconnect_signal();
}

void PlayerItemsPort::wear_weapon_suit(eng::EntityId player, const std::string& slot, const std::string& weapon_id,
                                       eng::EntityId weapon_entity) {
  if (C_Equip* e = equip_of(player)) e->wear_weapon_suit(slot, weapon_id, weapon_entity);
}

void PlayerItemsPort::drop_weapon_suit(eng::EntityId player, const std::string& slot) {
  if (C_Equip* e = equip_of(player)) e->drop_weapon_suit(slot);
}

void PlayerItemsPort::wear_treasure(eng::EntityId player, const std::string& treasure_id) {
  // The record does the whole job when it is there, and the early return keeps the fallback below
  // from granting the treasure a second time.
  if (C_Treasure* t = treasure_of(player)) {
    t->wear(treasure_id);
    return;
  }
  // Without the record a treasure still does what wearing it does (its attributes and its
  // buffs, whose up handlers run: followers come, locks are set); only its count is lost.
  missing_once(treasure_id + "'s count");
  Services* s = services_if_any();
  // Without services the row stays null, so that case ends in the same warning and return as an
  // unknown treasure id.
  const Row* row = s ? s->setting().treasure.row(treasure_id) : nullptr;
  if (!row) {
    missing_once(treasure_id + " (no treasure row)");
    return;
  }
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(player)) {
    if (const Json* attrs = cell_of(*row, "attr"); attrs && attrs->is_object()) {
      for (auto it = attrs->begin(); it != attrs->end(); ++it) {
        // Cells that are not numbers are skipped; the other attributes of the row are still added.
        if (it->is_number()) attr->add_name_attr(it.key(), it->get<double>());
      }
    }
  }
  if (C_Buff* store = combat::find<C_Buff>(player)) store->set_by_cfg(texts_of(*row, "buffs"), player);
}

bool PlayerItemsPort::in_bag(eng::EntityId player, const std::string& item_id) {
  if (C_Equip* e = equip_of(player)) return e->in_bag(item_id);
  missing_once(item_id);
  return false;
}

// Tries three places in turn: the empty slot, a merge with an identical worn piece, then the bag.
// Besides a full bag, -1 also reports a missing record, missing services or an unknown item id.
int PlayerItemsPort::wear_equip_item(eng::EntityId player, const std::string& item_id) {
  C_Equip* e = equip_of(player);
  Services* s = services_if_any();
  if (!e || !s) {
    missing_once(item_id);
    return -1;
  }
  const EquipCfg* row = s->setting().equips.find(item_id);
  if (!row) {
    eng::log_warning(eng::cat("no equipment row '", eng::printable(item_id), "': refused"));
    return -1;
  }
  // With the slot empty the result of wear_equip is final: a refusal gives -1 and the bag is not
  // tried.
  if (!e->slot_is_wear(row->slot)) return e->wear_equip(item_id) ? 0 : -1;
  // A twin of the worn piece raises it one rarity, when there is a next one.
  if (e->worn(row->slot) == item_id && !row->next_item_id.empty() && s->setting().equips.find(row->next_item_id)) {
    // The next piece's row was looked up before anything is taken off, so a next_item_id that no
    // row has sends the twin to the bag and leaves the worn piece alone.
    e->drop_equip(row->slot);
    e->wear_equip(row->next_item_id);
    return 0;
  }
  return e->in_bag(item_id) ? 0 : -1;
}

void PlayerItemsPort::suit_instead_count_changed(eng::EntityId player, double delta) {
  // The cast cuts toward zero: 1.9 counts as 1 and -0.5 as 0.
  if (C_Equip* e = equip_of(player)) e->suit_instead_count_changed(static_cast<int>(delta));
}

std::vector<std::pair<std::string, std::string>> PlayerItemsPort::worn_equipment(eng::EntityId player) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (C_Equip* e = equip_of(player)) {
    for (const auto& [slot, id] : e->equip) {
      // The equipment map holds the hands under "l" and "r" beside the other slots, so they are
      // filtered out here.
      if (slot != "l" && slot != "r" && !id.empty()) out.emplace_back(slot, id);
    }
  }
  return out;
}

std::vector<std::pair<std::string, int>> PlayerItemsPort::treasure_counts(eng::EntityId player) const {
  std::vector<std::pair<std::string, int>> out;
  if (C_Treasure* t = treasure_of(player)) {
    for (const auto& [id, n] : t->treasure_dic) out.emplace_back(id, n);
  }
  return out;
}

std::vector<std::string> PlayerItemsPort::bag(eng::EntityId player) const {
  if (C_Equip* e = equip_of(player)) return {e->bag.begin(), e->bag.end()};
  return {};
}

// The bag's own size decides how many places are written. With four places and two saved ids,
// places 2 and 3 become empty; a fifth saved id would be ignored.
void PlayerItemsPort::set_bag(eng::EntityId player, const std::vector<std::string>& places) {
  C_Equip* e = equip_of(player);
  Services* s = services_if_any();
  if (!e) {
    for (const std::string& id : places) {
      if (!id.empty()) missing_once(id + " (bag)");
    }
    return;
  }
  // The bag comes back as it was saved; an id no table has leaves its place empty.
  for (size_t i = 0; i < e->bag.size(); ++i) {
    const std::string id = i < places.size() ? places[i] : std::string();
    // Without services no id can be checked, so any non-empty one is refused like an unknown item.
    if (!id.empty() && (!s || !s->setting().item_cfg.find(id))) {
      eng::log_warning(eng::cat("bag place ", i, ": '", eng::printable(id), "' is no item, left empty"));
      e->bag[i].clear();
      continue;
    }
    e->bag[i] = id;
  }
}

bool PlayerItemsPort::find_and_drop(eng::EntityId player, const std::string& attr_name) {
  if (C_Treasure* t = treasure_of(player)) return t->find_and_drop(attr_name);
  missing_once("a worn treasure with " + attr_name);
  return false;
}

bool PlayerItemsPort::drop_treasure(eng::EntityId player, const std::string& treasure_id) {
  // A hero without the record gets the same false as one who holds no copy, with no warning.
  C_Treasure* t = treasure_of(player);
  return t && t->drop(treasure_id);
}

void set_player_items_port(PlayerItemsPort* port) { g_port = port; }

PlayerItemsPort& player_items() {
  // Built on the first call and kept until the program ends; it has no fields, so switching ports
  // back and forth loses nothing.
  static PlayerItemsPort own;
  return g_port ? *g_port : own;
}

}  // namespace kel
