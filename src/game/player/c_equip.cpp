/*
 * Puts equipment on and off a wearer and keeps the suit counts, skins and bag in step with it.
 * Attributes, buffs and skins reach the wearer through node_entity_id, so set_entity_id has to
 * come before the first piece is worn. wear_equip records in applied_ what it moved and drop_equip
 * reads it back. Suit tiers pass through apply_tier, which hands weapon tiers on to weapon_tier; a
 * weapon mounted later catches up in wear_weapon_suit. exchange joins the two halves by swapping a
 * bag place with a worn slot and then merging the bag.
 */
#include "game/player/c_equip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player.h"

namespace kel {

namespace {

Setting* setting_if_any() {
  Services* s = services_if_any();
  return s ? &s->setting() : nullptr;
}

// The set holds whole messages, so the same text is logged once per run while another suit or item
// still gets its own warning.
void warn_once(const std::string& text) {
  static std::set<std::string> told;
  if (told.insert(text).second) eng::log_warning(text);
}

bool is_hand(std::string_view slot) { return slot == "l" || slot == "r"; }

// An empty list on either side shares nothing, so a tier without categories reaches no weapon.
bool shares_category(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& t) { return std::find(b.begin(), b.end(), t) != b.end(); });
}

// Returns a reference, hence the static empty string for the cases without a table entry. An empty
// result means that the item cannot merge: its id is unknown, it is neither equipment nor weapon,
// or its row names no next item.
const std::string& next_item_of(const Setting& st, const std::string& id) {
  static const std::string none;
  const ItemCfg* cfg = st.item_cfg.find(id);
  if (!cfg) return none;
  if (cfg->item_type == ItemType::equip) {
    if (const EquipCfg* e = st.equips.find(id)) return e->next_item_id;
  } else if (cfg->item_type == ItemType::weapon) {
    if (const WeaponCfg* w = st.weapons.find(id)) return w->next_item_id;
  }
  return none;
}

}  // namespace

// Both hands start empty; wear_weapon_suit later looks for these two names to replace them in
// place.
C_Equip::C_Equip() : suits{Hand_L_Str, Hand_R_Str} {}

void C_Equip::set_entity_id(eng::EntityId wearer) {
  node_entity_id = wearer;
  show_skins();
}

bool C_Equip::slot_is_wear(std::string_view slot) const {
  const std::string* id = equip.find(std::string(slot));
  return id && !id->empty();
}

std::string C_Equip::worn(std::string_view slot) const {
  const std::string* id = equip.find(std::string(slot));
  return id ? *id : std::string();
}

int C_Equip::instead_count() const {
  // 1.9 counts as 1 piece; -0.5 floors to -1 and is raised to 0.
  C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id);
  // Whole pieces only: a fraction of a piece never reaches a tier.
  return attr ? std::max(0, static_cast<int>(std::floor(attr->get_attr(Attr::suit_instead_count)))) : 0;
}

// Grants or removes one tier on one weapon. Wearer tiers are ignored here, so callers can pass
// tier after tier without giving the hero his buffs again.
void C_Equip::weapon_tier(const SuitCfg& suit, int n, eng::EntityId weapon, const std::string& weapon_id, bool grant) {
  const SuitTier* t = suit.tier(n);
  if (!t || !t->on_weapons) return;
  C_Buff* store = combat::find<C_Buff>(weapon);
  if (!store) return;
  const std::vector<std::string>* types = nullptr;
  if (C_Weapon* w = combat::find<C_Weapon>(weapon)) types = &w->weapon_types();
  const WeaponCfg* row = nullptr;
  // The weapon's own component is asked first; the table row stands in when that component is
  // absent or lists no types.
  if (!types || types->empty()) {
    Setting* st = setting_if_any();
    row = st ? st->weapons.find(weapon_id) : nullptr;
    if (row) types = &row->weapon_type;
  }
  if (!types || !shares_category(*types, t->weapon_type)) return;
  if (grant) {
    store->set_by_cfg(t->buffs, weapon);
  } else {
    for (const std::string& id : t->buffs) store->del_buff(id);
  }
}

void C_Equip::apply_tier(const SuitCfg& suit, int n, bool grant) {
  const SuitTier* t = suit.tier(n);
  if (!t) return;
  if (!t->on_weapons) {
    C_Buff* store = combat::find<C_Buff>(node_entity_id);
    if (!store) return;
    if (grant) {
      store->set_by_cfg(t->buffs, node_entity_id);
    } else {
      for (const std::string& id : t->buffs) store->del_buff(id);
    }
    return;
  }
  // Weapon tiers need a Player, because the hands are looked up there. An empty hand is skipped.
  auto* player = dynamic_cast<Player*>(combat::node_of(node_entity_id));
  if (!player) return;
  for (const char* hand : {"l", "r"}) {
    const eng::EntityId wid = player->hand_weapon_entity(hand);
    if (wid != eng::kNoEntity) weapon_tier(suit, n, wid, player->hand_weapon(hand), grant);
  }
}

bool C_Equip::wear_equip(const std::string& equip_id) {
  Setting* st = setting_if_any();
  const EquipCfg* row = st ? st->equips.find(equip_id) : nullptr;
  if (!row) {
    eng::log_warning(eng::cat("no equipment row '", eng::printable(equip_id), "': nothing is worn"));
    return false;
  }
  // The row and the slot are both checked before the first change, so a refusal leaves nothing
  // half worn.
  if (slot_is_wear(row->slot)) return false;
  equip.assign(row->slot, equip_id);
  Applied applied;
  if (C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id)) {
    // Keeps the amount add_name_attr reports, not the one in the row: if a cap lets 5 of a bonus
    // of 20 through, 5 is recorded and 5 comes off later.
    for (const auto& [a, v] : row->attr) applied.emplace_back(a, attr->add_name_attr(attr_name(a), v));
  }
  applied_.assign(row->slot, std::move(applied));
  if (C_Buff* store = combat::find<C_Buff>(node_entity_id)) store->set_by_cfg(row->buffs, node_entity_id);
  if (!row->suit_id.empty()) {
    const SuitCfg* suit = st->suits.find(row->suit_id);
    if (!suit) warn_once(eng::cat("no suit row '", eng::printable(row->suit_id), "' for ", equip_id, ": no set bonus"));
    if (SuitEntry* e = suit_dic.find(row->suit_id)) {
      e->suit_count += 1;
      if (suit) apply_tier(*suit, e->suit_count, true);
    } else {
      const int s = instead_count();
      suit_dic.assign(row->suit_id, SuitEntry{row->suit_id, 1 + s});
      if (suit) {
        for (int n = 1; n <= s + 1; ++n) apply_tier(*suit, n, true);
      }
    }
  }
  // The same skin may be listed twice when two pieces share it; drop_equip erases one entry per
  // piece.
  if (!row->res.empty()) suits.push_back(row->res);
  show_skins();
  return true;
}

bool C_Equip::drop_equip(const std::string& slot) {
  if (!slot_is_wear(slot)) return false;
  const std::string id = worn(slot);
  // The slot is emptied but its entry stays, which is why slot_is_wear also tests for an empty id.
  equip.assign(slot, std::string());
  // Exactly what went on comes off, even when the row cannot be read any more.
  if (Applied* applied = applied_.find(slot)) {
    if (C_RoleAttr* attr = combat::find<C_RoleAttr>(node_entity_id)) {
      for (const auto& [a, v] : *applied) {
        if (v != 0.0) attr->add_name_attr(attr_name(a), -v);
      }
    }
    applied->clear();
  }
  Setting* st = setting_if_any();
  const EquipCfg* row = st ? st->equips.find(id) : nullptr;
  if (!row) {
    eng::log_warning(eng::cat("no equipment row '", eng::printable(id), "': its buffs and suit stay"));
    show_skins();
    return true;
  }
  if (C_Buff* store = combat::find<C_Buff>(node_entity_id)) {
    for (const std::string& b : row->buffs) store->del_buff(b);
  }
  if (!row->suit_id.empty()) {
    if (SuitEntry* e = suit_dic.find(row->suit_id)) {
      const SuitCfg* suit = st->suits.find(row->suit_id);
      const int s = instead_count();
      const int old = e->suit_count;
      e->suit_count -= 1;
      // The tier lost is the one at the old count, before the decrease.
      if (suit) apply_tier(*suit, old, false);
      if (e->suit_count <= s) {
        // Only the stand-in pieces are left: their tiers go with the suit's last piece.
        if (suit) {
          for (int n = 1; n <= e->suit_count; ++n) apply_tier(*suit, n, false);
        }
        suit_dic.erase(row->suit_id);
      }
    }
  }
  if (!row->res.empty()) {
    if (auto it = std::find(suits.begin(), suits.end(), row->res); it != suits.end()) suits.erase(it);
  }
  show_skins();
  return true;
}

void C_Equip::suit_instead_count_changed(int n) {
  if (n == 0) return;
  Setting* st = setting_if_any();
  std::vector<std::string> emptied;
  for (auto& [id, e] : suit_dic) {
    const SuitCfg* suit = st ? st->suits.find(id) : nullptr;
    const int old = e.suit_count;
    e.suit_count += n;
    if (suit) {
      if (n < 0) {
        // From a count of 3 with n = -2 this removes tiers 2 and 3 and leaves tier 1.
        for (int t = old + n + 1; t <= old; ++t) apply_tier(*suit, t, false);
      } else {
        // From a count of 1 with n = 2 this grants tiers 2 and 3.
        for (int t = old + 1; t <= old + n; ++t) apply_tier(*suit, t, true);
      }
    }
    // Collected here and erased after the loop, so that suit_dic does not change while it is being
    // walked.
    if (e.suit_count <= 0) emptied.push_back(id);
  }
  for (const std::string& id : emptied) suit_dic.erase(id);
}

// Replacing in place keeps the order of the skin parts. When the old name is gone the new one is
// appended, unless it is already listed, so a repeated call adds no duplicate.
void C_Equip::replace_skin(const std::string& from, const std::string& to) {
  auto it = std::find(suits.begin(), suits.end(), from);
  if (it != suits.end()) {
    *it = to;
  } else if (std::find(suits.begin(), suits.end(), to) == suits.end()) {
    suits.push_back(to);
  }
}

void C_Equip::wear_weapon_suit(const std::string& hand, const std::string& weapon_id, eng::EntityId weapon_entity) {
  if (!is_hand(hand)) return;
  if (hand == "l") {
    replace_skin(Hand_L_Str, Hand_L_Use_Str);
  } else {
    replace_skin(Hand_R_Str, Hand_R_Use_Str);
  }
  // Weapons are recorded in the same map as body pieces, which is how get_rarity_count comes to
  // include them.
  equip.assign(hand, weapon_id);
  show_skins();
  Setting* st = setting_if_any();
  if (!st) return;
  for (const auto& [id, e] : suit_dic) {
    const SuitCfg* suit = st->suits.find(id);
    if (!suit) continue;
    const int top = std::min(e.suit_count, SuitCfg::kLastTier);
    for (int n = SuitCfg::kFirstTier; n <= top; ++n) weapon_tier(*suit, n, weapon_entity, weapon_id, true);
  }
}

void C_Equip::drop_weapon_suit(const std::string& hand) {
  if (!is_hand(hand)) return;
  if (hand == "l") {
    replace_skin(Hand_L_Use_Str, Hand_L_Str);
  } else {
    replace_skin(Hand_R_Use_Str, Hand_R_Str);
  }
  // The weapon's buffs leave with its entity.
  equip.assign(hand, std::string());
  show_skins();
}

bool C_Equip::in_bag(const std::string& item_id) {
  if (item_id.empty()) return false;
  Setting* st = setting_if_any();
  // The conditional yields a temporary string, and binding it to a const reference keeps it alive
  // to the end of the method.
  const std::string& next = st ? next_item_of(*st, item_id) : std::string();
  bool placed = false;
  // The first place that fits wins, be it equal or empty. With the bag "", a, "", "" a second a
  // goes into place 0, and check_merge_bag then joins the two there. A full bag still accepts an
  // item that can merge with an equal one.
  for (std::string& place : bag) {
    if (place == item_id && !next.empty()) {
      place = next;
      placed = true;
      break;
    }
    if (place.empty()) {
      place = item_id;
      placed = true;
      break;
    }
  }
  if (!placed) return false;
  check_merge_bag();
  return true;
}

void C_Equip::check_merge_bag() {
  Setting* st = setting_if_any();
  if (!st) return;
  // Each merge empties a place, so this ends within the bag's size.
  for (;;) {
    // The break leaves just the inner loop, so a later pair overwrites an earlier one. With a, b,
    // a, b where a becomes c and b becomes d, the first pass gives a, d, a, "" and the second c,
    // d, "", "".
    int pi = -1, pj = -1;
    for (int i = 0; i < kBagSize; ++i) {
      if (bag[i].empty() || next_item_of(*st, bag[i]).empty()) continue;
      for (int j = i + 1; j < kBagSize; ++j) {
        if (bag[j] == bag[i]) {
          pi = i;
          pj = j;
          break;
        }
      }
    }
    if (pi < 0) return;
    bag[pi] = next_item_of(*st, bag[pi]);
    bag[pj].clear();
  }
}

bool C_Equip::exchange(int position, const std::string& slot) {
  if (position < 0 || position >= kBagSize || bag[position].empty()) return false;
  Setting* st = setting_if_any();
  // A copy, because the bag place is overwritten before the method ends.
  const std::string item = bag[position];
  const ItemCfg* cfg = st ? st->item_cfg.find(item) : nullptr;
  if (!cfg) {
    eng::log_warning(eng::cat("bag place ", position, " holds '", eng::printable(item), "', which no table has"));
    return false;
  }
  bool moved = false;
  if (cfg->item_type == ItemType::weapon) {
    if (!is_hand(slot)) return false;
    auto* player = dynamic_cast<Player*>(combat::node_of(node_entity_id));
    if (!player) return false;
    // Read before drop_weapon, as the hand no longer names the weapon afterwards.
    const std::string old = player->hand_weapon(slot);
    if (!old.empty()) player->drop_weapon(slot);
    if (!player->wear_weapon(item, node_entity_id, slot)) {
      // The bag item could not be mounted: the old weapon goes back where it was.
      if (!old.empty()) player->wear_weapon(old, node_entity_id, slot);
      return false;
    }
    // An empty hand gives an empty string, which frees the bag place.
    bag[position] = old;
    moved = true;
  } else if (cfg->item_type == ItemType::equip) {
    const EquipCfg* row = st->equips.find(item);
    if (!row) return false;
    // Equipment goes to the slot its row names; the slot argument matters for weapons alone.
    const std::string old = worn(row->slot);
    // The worn piece has to come off first, since wear_equip refuses a taken slot.
    if (!old.empty()) drop_equip(row->slot);
    wear_equip(item);
    bag[position] = old;
    moved = true;
  }
  // The item that came back may equal one already in the bag.
  if (moved) check_merge_bag();
  return moved;
}

int C_Equip::get_rarity_count(int r) const {
  Setting* st = setting_if_any();
  if (!st) return 0;
  int n = 0;
  for (const auto& [slot, id] : equip) {
    if (id.empty()) continue;
    const ItemCfg* cfg = st->item_cfg.find(id);
    if (cfg && cfg->rarity >= r) ++n;
  }
  return n;
}

int C_Equip::suit_count(std::string_view suit_id) const {
  const SuitEntry* e = suit_dic.find(std::string(suit_id));
  return e ? e->suit_count : 0;
}

// Hands over the whole list each time; a wearer that is not a Player shows nothing.
void C_Equip::show_skins() {
  if (auto* player = dynamic_cast<Player*>(combat::node_of(node_entity_id))) player->active_skin(suits);
}

}  // namespace kel
