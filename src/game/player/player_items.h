// The hero's item records (the equipment with its bag, the treasures) as the hero, the run
// data and the handlers reach them. By default the calls go to the components on the hero's
// entity (C_Equip, C_Treasure); a test or a tool may plug in its own records. A hero
// without the components still mounts and drops weapons, and a worn treasure still applies
// its attributes and buffs, but nothing is counted or kept (logged once).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/component.h"

namespace kel {

class PlayerItemsPort {
 public:
  virtual ~PlayerItemsPort() = default;
  // C_Equip, C_Treasure and C_Reward, in that order.
  virtual std::vector<std::unique_ptr<eng::Component>> make_components();
  // Once the hero's entity exists.
  virtual void set_entity_id(eng::EntityId player);
  // The equipment's record of the hands.
  virtual void wear_weapon_suit(eng::EntityId player, const std::string& slot, const std::string& weapon_id,
                                eng::EntityId weapon_entity);
  virtual void drop_weapon_suit(eng::EntityId player, const std::string& slot);
  // One more of a treasure: its attributes added and its buffs put on the hero.
  virtual void wear_treasure(eng::EntityId player, const std::string& treasure_id);
  // An item into the bag (merged with an equal one that has a next item, or the first empty
  // place); false when the bag cannot take it.
  virtual bool in_bag(eng::EntityId player, const std::string& item_id);
  // Wears a piece of equipment as the run data's wear rule says; 0, or -1 when the bag was
  // full and nothing changed.
  virtual int wear_equip_item(eng::EntityId player, const std::string& item_id);
  // The equipment counts `delta` more pieces of every suit (a buff that stands in for
  // suit pieces was added or removed).
  virtual void suit_instead_count_changed(eng::EntityId player, double delta);
  // The bounty component lets go of the event hub (the hero's teardown).
  virtual void disconnect_signal(eng::EntityId player);

  // --- what a check point keeps of the records
  // The equipment worn, slot -> item id, in slot order (the hands are the hero's: it knows
  // its weapons).
  virtual std::vector<std::pair<std::string, std::string>> worn_equipment(eng::EntityId player) const;
  // Each treasure held and how many times.
  virtual std::vector<std::pair<std::string, int>> treasure_counts(eng::EntityId player) const;
  // The bag's places, "" for an empty one.
  virtual std::vector<std::string> bag(eng::EntityId player) const;
  virtual void set_bag(eng::EntityId player, const std::vector<std::string>& places);
  // Gives up one worn treasure whose row grants the attribute; false when none is worn.
  virtual bool find_and_drop(eng::EntityId player, const std::string& attr_name);
  // Sells one copy of a treasure: false when none is held.
  virtual bool drop_treasure(eng::EntityId player, const std::string& treasure_id);
};

// The process-wide hook (the records live in the components, the code has no state of its
// own). Null restores the components' own records.
void set_player_items_port(PlayerItemsPort* port);
PlayerItemsPort& player_items();

}  // namespace kel
