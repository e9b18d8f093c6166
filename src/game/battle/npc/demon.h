// The demon ("rooms/demon"): up to three items on three slots, free in gold; each one taken
// costs a price buff (DemonUtil's rules). A pick runs 3 s (the strike, the price, the pick-up
// popup); while it runs every press is ignored and the slot's box is already off, so that
// one offer cannot be taken twice nor two at once.
#pragma once

#include <array>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "game/battle/npc/rest_npc.h"

namespace kel {

class AttrTipsPanel;
class DropedItem;

class Demon : public RestNpc {
 public:
  static constexpr const char* kPath = "rooms/demon";
  static constexpr int kSlots = 3;
  static constexpr eng::Vec2 kItemOffset{0, -30};

  Demon();

  // A visit: the stored or fresh offers on their slots (those of the last visit freed),
  // the empty slots hidden, placed and shown.
  void shown();
  void press(int choice, const std::string& action) override;
  bool busy() const override { return picking_; }

  // The offer of a slot ("" for none or taken) and the item lying on it.
  std::string offer(int slot) const;
  DropedItem* item_node(int slot) const;
  eng::Node2D* slot_node(int slot) const;
  // The tooltip of the offer whose slot the hero stands at.
  AttrTipsPanel* tips() const { return tips_; }

  void _ready() override;

 private:
  eng::Task<> pick(int slot);
  void show_tip(int slot);

  std::array<eng::NodeRef<DropedItem>, kSlots> item_nodes_{};
  bool picking_ = false;
  AttrTipsPanel* tips_ = nullptr;
};

}  // namespace kel
