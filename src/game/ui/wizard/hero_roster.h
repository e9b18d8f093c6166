// The first two steps of the run set-up wizard: the hero panel `Characters` (one page of up
// to five heroes of the hero table; a focus that previews a hero, a choice) and the weapon
// shelves `WeaponDivider1` to `WeaponDivider5`, which offer the chosen hero's start weapons.
// Indices that the panel takes and gives are indices into its list of shown heroes, so a
// banned hero (left out, its slot empty) never shifts what the preview shows.
//
// Choices of this build:
// - The places of a shelf form one ring for keys and pads: left and right walk every place
//   that holds a weapon, the third and fourth included, and so do up and down while one
//   shelf is in use; with several shelves in use, up and down from a first place move
//   between the shelves' first places.
// - Pictures are placeholders whose grey level and outline follow the look parameters (and
//   the art, when present, is drawn under them), so the look reads the same without art.
// - A start weapon whose row is kept for the career's unlocks (`hide`) and not unlocked yet
//   shows locked: it cannot be chosen, and key moves pass over its place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
}  // namespace eng

namespace kel {

struct CharacterCfg;
struct ItemCfg;

// Whether the career lets the hero be chosen: its row is not hidden, or its key is in the
// career's `character_unlock`.
bool hero_available(const CharacterCfg& row);

// The shader parameters of a hero picture.
struct PictureLook {
  double grayscale = 1.0;
  double gray_ratio = 1.0;
  eng::Color outline_color = eng::colors::black;
  double width = 0.0;
  bool operator==(const PictureLook&) const = default;
};

// One picture slot (`Anchor1` to `Anchor5`).
class HeroPicture : public eng::Control {
 public:
  using eng::Control::Control;
  PictureLook look;
  std::string texture_path;
  std::string caption;  // the hero's name, drawn over the placeholder
  void _draw(eng::Canvas& c) override;
};

class CharacterPanel : public eng::Control {
 public:
  static constexpr int kSlots = 5;
  static constexpr eng::Vec2 kSlotSize{180, 300};
  using RowRef = std::shared_ptr<const CharacterCfg>;
  struct Shown {
    std::string id;  // the hero key, e.g. "1001"
    int slot = 0;    // its picture slot
    RowRef row;
  };

  CharacterPanel();

  // Shows a page (up to five rows, in page order); banned rows leave their slot empty.
  void set_characters(const std::vector<RowRef>& rows);
  void focus_character(int value, bool direct = false);
  void active_character(int index, bool force = false);
  void select_character(int index, bool sound = true);
  void cancel_selected();
  void confirm() { select_character(current_focused_index); }

  const std::vector<Shown>& characters() const { return characters_; }
  // The shown hero at an index, or null.
  const CharacterCfg* row_at(int index) const;
  HeroPicture* picture(int slot) const { return pictures_[slot]; }
  eng::BaseButton* touch_area(int slot) const { return touches_[slot]; }
  eng::BaseButton* arrow(int offset) const { return offset < 0 ? left_ : right_; }

  int current_focused_index = 0;
  int current_character_index = -1;

  eng::Signal<int> character_preview;
  eng::Signal<int> character_selected;
  eng::Signal<int> page_changed;

 private:
  void on_touch(int slot);

  std::vector<Shown> characters_;
  HeroPicture* pictures_[kSlots] = {};
  eng::BaseButton* touches_[kSlots] = {};
  eng::Button* left_ = nullptr;
  eng::Button* right_ = nullptr;
};

// One place of a shelf: a weapon's icon with its light.
class WeaponPlace : public eng::BaseButton {
 public:
  static constexpr eng::Vec2 kSize{200, 200};
  WeaponPlace(std::string name, int index);
  const int index;
  bool lit = false;
  bool locked = false;  // the career has not unlocked this weapon yet
  std::string icon_path;
  std::string caption;  // the weapon's name over the placeholder
  void _draw(eng::Canvas& c) override;
};

class WeaponDivider : public eng::Control {
 public:
  static constexpr int MAX_COUNT = 4;
  static constexpr const char* kMissingIcon = "assets/items/weapons/wepon_1_show";

  explicit WeaponDivider(int number);

  bool can_place() const { return static_cast<int>(weapons.size()) < MAX_COUNT; }
  // False when full. Shows the row's icon, or the fixed picture when it is missing.
  bool place(const ItemCfg& row);
  void clear_divider();
  // Nothing on an empty shelf or a locked place.
  void select_weapon(int index);
  // Chooses the first place that is not locked; false when there is none.
  bool select_first_open();
  void cancel_select_weapon();
  // The place that the focus last entered.
  WeaponPlace* get_grab_item() const;
  void toggle_focus(bool state);
  // Links the filled places into a ring (see the file comment).
  void link_neighbors();
  void set_topdown_neighbors(WeaponDivider& top);
  void set_loop_neighbors(WeaponDivider& first);
  // A focus entry made by the keys: lights the place and chooses its weapon.
  void simulator_focus_in(eng::Control* place);
  void show_focus_toopltip();

  WeaponPlace* place_at(int index) const { return places_[index]; }
  std::vector<std::string> weapons;  // item ids placed, in order
  std::optional<int> selected() const { return selected_; }
  int focus_index() const { return focus_index_; }

  eng::Signal<std::string, WeaponDivider*> weapon_selected;
  eng::Signal<std::string, eng::Vec2> tooltip_requested;
  eng::Signal<> tooltip_denied;

 private:
  void focus_in(WeaponPlace* p);
  void request_tooltip(int index);

  WeaponPlace* places_[MAX_COUNT] = {};
  std::optional<int> selected_;
  int focus_index_ = 0;
};

}  // namespace kel
