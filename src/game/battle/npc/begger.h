// The beggar ("rooms/begger"): the hero pays to poke him, and he throws a bottle at the hero,
// laughs, or digs an item out of his rubbish and tosses it over; the item brings a timed
// buff at its first use (the rules are BeggerUtil's). One poke runs at a time. Only the
// middle choice has a poke; the two others show as unavailable and their boxes stay off,
// since nothing would happen on them.
#pragma once

#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "game/battle/npc/rest_npc.h"

namespace kel {

class DropedItem;

class Begger : public RestNpc {
 public:
  static constexpr const char* kPath = "rooms/begger";
  static constexpr const char* kBottleScene = "rooms/items/bottle";
  // The choice that pokes (0-based) and the table's name for it.
  static constexpr int kPokeChoice = 1;
  static constexpr const char* kPokeIndex = "2";
  static constexpr const char* kUnavailable = "暂不可用";
  static constexpr const char* kBusyText = "别老摸我";
  static constexpr const char* kNoGoldText = "没钱别摸我";
  static constexpr const char* kCapText = "垃圾...我没有好垃圾了";
  // Where a tossed item lands, from the hero where the flight starts.
  static constexpr eng::Vec2 kItemLanding{280, 100};

  Begger();

  bool is_play = false;

  // A visit: the price of the poke shown, a new cap, count and pity luck, placed and shown.
  void shown();
  void press(int choice, const std::string& action) override;
  bool busy() const override { return is_play; }
  void set_disabled(bool d) override;

  // The last item tossed (while it lies in the room).
  DropedItem* last_item() const;
  void throw_bottle();

 private:
  eng::Task<> poke();
  eng::Task<> present(int outcome, std::optional<std::string> item);
  eng::Task<> toss(std::string item_id);
  std::string talk(int outcome) const;

  eng::NodeRef<DropedItem> last_item_;
};

}  // namespace kel
