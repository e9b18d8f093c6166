// The character sheet: the half of the battle popups that stays beside every module. It
// shows the hero's name and figure, the attribute lines, the two hands and five body parts,
// the four bag places, the held trinkets and two item tooltips (one with its pointer on
// each side, picked by the side of the request). It is where the player sells, merges and
// rearranges items between stages: the slots' signals become the run data's item
// operations, and the popup host redraws the sheet after each (the event hub's
// wear_equip_changed, treasure_changed and gold_changed). The sheet itself listens only to
// slot_occupied, to shake the places that were taken.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "game/ui/item_slots.h"
#include "game/ui/item_tooltip.h"

namespace eng {
class Label;
class Button;
}  // namespace eng

namespace kel {

// One attribute line of the sheet: title and value, with its explanation for the bubble.
class AttrLine : public eng::Control {
 public:
  AttrLine(std::string title, std::string desc, std::string tips, double origin_value);
  std::string title, desc, tips;
  double origin_value = 0.0;
  eng::Signal<AttrLine*, std::string, std::string> focused;
  eng::Signal<AttrLine*, std::string, std::string> unfocused;
  void _focus_changed(bool f) override;
  void _hover_changed(bool h) override;
  void _draw(eng::Canvas& c) override;
};

// The bubble that explains one attribute line, opening toward the screen's centre.
class AttrPop : public eng::Control {
 public:
  AttrPop();
  void display(eng::Control* from, const std::string& title, const std::string& desc);
  void close() { hide(); }
  // Where the bubble goes for an asking control whose top-left corner is at `p`.
  static eng::Vec2 place(eng::Vec2 p, eng::Vec2 size);
  const std::string& title() const { return title_; }
  void _draw(eng::Canvas& c) override;

 private:
  std::string title_, desc_;
};

class EquipPanel : public eng::Control {
 public:
  static constexpr double kHalfWidth = 540;  // the request's side decides the tooltip
  EquipPanel();

  void setup(eng::EntityId player);
  void update_all();
  void update_attrs();
  void display_attrs();
  void display_treasures();
  void display_equips();
  void close_pop();
  void close_tooltip();
  void display_role_attr();
  // Tooltip placement for a request at a point.
  void show_tooltip(const ItemSlotData& data, eng::Vec2 point);

  // The seven worn places in the order glass, hat, l, r, waist, body, shoe; the bag places.
  const std::array<WeaponSlot*, 7>& weapon_slots() const { return weapon_slots_; }
  const std::array<WeaponSlot*, 4>& bag_slots() const { return bag_slots_; }
  WeaponSlot* place_of(const std::string& part) const;
  AttrTipsPanel* tips() const { return tips_; }
  AttrTipsPanel* tips_flip() const { return tips_flip_; }
  AttrPop* attr_pop() const { return attr_pop_; }
  eng::Control* figure_anchor() const { return figure_anchor_; }
  const std::vector<AttrLine*>& attr_lines() const { return attr_lines_; }
  const std::vector<TreasureSlot*>& treasure_slots() const { return treasure_slots_; }
  const std::string& character_name() const { return character_name_; }

  void _draw(eng::Canvas& c) override;

 private:
  void wire(WeaponSlot* slot, bool bag);
  void on_slot_occupied(const std::string& item_id);

  eng::EntityId entity_id_ = eng::kNoEntity;
  std::string character_name_;
  std::array<WeaponSlot*, 7> weapon_slots_{};
  std::array<WeaponSlot*, 4> bag_slots_{};
  eng::Control* attr_list_ = nullptr;
  eng::Control* treasure_list_ = nullptr;
  eng::Control* figure_anchor_ = nullptr;
  AttrTipsPanel* tips_ = nullptr;
  AttrTipsPanel* tips_flip_ = nullptr;
  AttrPop* attr_pop_ = nullptr;
  eng::Button* desc_button_ = nullptr;
  std::vector<AttrLine*> attr_lines_;
  std::vector<TreasureSlot*> treasure_slots_;
  eng::ScopedConnection occupied_conn_;
};

}  // namespace kel
