// Two small widgets that draw one item as a framed tile. `TreasureSlot` draws any item
// record (the held trinkets with their counts, the shop's offers with a badge of their
// kind, the picked item) and offers a sell pop-up for a sellable trinket. `WeaponSlot` is a
// place of the character sheet (two hands, five body parts, four bag places): a filled
// place offers a pop-up of actions (sell, merge into the next grade, or move a bag item
// onto the hero). Both only draw and report through their signals; their owner turns them
// into tooltip requests and into the run data's item operations. Without art, a tile is
// drawn in its rarity's colour with the first character of the item's name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/tween.h"
#include "engine/ui/control.h"
#include "game/services/data_service.h"

namespace eng {
class Button;
}

namespace kel {

// The frame grade of a tile: rarity − 1.
enum class Quality { L1, L2, L3, L4, L5, L6 };
// The part an equipment place stands for.
enum class SlotType { NO, CAP, GLASS, CLOTH, HANDL, HANDR, WAIST, SHOE };
// "l" for HANDL, "r" for HANDR, "" otherwise.
const char* slot_of(SlotType t);

// The tile: frame, icon stand-in, count and badge.
void draw_item_tile(eng::Canvas& c, const eng::Rect2& r, const ItemSlotData* data, bool focused);

class TreasureSlot : public eng::Control {
 public:
  static constexpr double kSize = 150;
  explicit TreasureSlot(std::string name = "TreasureSlot");

  void set_treasure(const ItemSlotData& data);
  void set_quality(Quality q) { quality = q; }
  const std::optional<ItemSlotData>& data() const { return data_; }

  Quality quality = Quality::L1;
  bool toggled = false;
  bool is_can_sell = false;
  bool focused = false;
  // [label, value] of the sell button.
  std::vector<std::string> sell_texts{"出售", "0"};

  eng::Signal<ItemSlotData, eng::Vec2> tooltip_requested;
  eng::Signal<> tooltip_denied;
  eng::Signal<std::string> teasure_sell;

  bool _gui_input(const eng::GuiEvent& e) override;
  void _focus_changed(bool f) override;
  void _draw(eng::Canvas& c) override;
  eng::Button* sell_button() const { return sell_button_; }
  eng::Control* sell_container() const { return sell_container_; }
  void close_sell();

 private:
  eng::Vec2 marker() const;
  std::optional<ItemSlotData> data_;
  eng::Control* sell_container_ = nullptr;
  eng::Button* sell_button_ = nullptr;
};

class WeaponSlot : public eng::Control {
 public:
  static constexpr double kSize = 150;
  explicit WeaponSlot(std::string name = "WeaponSlot", SlotType type = SlotType::NO);

  void set_weapon(const std::optional<ItemSlotData>& data);
  const std::optional<ItemSlotData>& data() const { return data_; }
  void close_sell();
  void _on_close_button_pressed() { close_sell(); }
  // The sheet's signal that the place is taken.
  void shake();
  bool max_shown() const { return max_label_shown_; }
  // The part a worn place stands for: the row's slot, else the hand.
  std::string part() const;

  SlotType slot_type = SlotType::NO;
  std::optional<int> bag_index;
  bool toggled = false;
  bool focused = false;

  eng::Signal<ItemSlotData, eng::Vec2> tooltip_requested;
  eng::Signal<> tooltip_denied;
  eng::Signal<std::string> weapon_sell;       // a part
  eng::Signal<int> weapon_sell_bag;           // a bag index
  eng::Signal<std::string> item_merge;        // a part
  eng::Signal<std::string, int> equip_exchange;  // a part, a bag index
  eng::Signal<WeaponSlot*> sell_ui_show;
  eng::Signal<WeaponSlot*> weapon_focused;

  bool _gui_input(const eng::GuiEvent& e) override;
  void _focus_changed(bool f) override;
  void _draw(eng::Canvas& c) override;

  // The pop-up's buttons, for the sheet and tests.
  eng::Control* sell_container() const { return sell_container_; }
  eng::Button* button(const char* name) const;
  // The buttons the open pop-up offers, in its focus ring's order.
  std::vector<eng::Button*> offered() const { return ring_; }

 private:
  void click();
  void act(const char* which);
  void set_ring(std::vector<eng::Button*> ring);
  eng::Vec2 marker() const;

  std::optional<ItemSlotData> data_;
  eng::Control* sell_container_ = nullptr;
  std::vector<eng::Button*> ring_;
  bool max_label_shown_ = false;
  std::shared_ptr<eng::Tween> shake_;
};

}  // namespace kel
