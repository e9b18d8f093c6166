// The bestiary panel of the main menu: the props the career unlocks (the item rules of the
// unlock table, in its order) and every monster of the monster table, each a tile in a
// grid; a locked prop or a monster not yet met shows "?". Pressing a tile shows the entry:
// a prop's name in its rarity's colour, text and attribute lines, or its unlock condition
// while locked; a monster's name with its idling figure and text once met, or where it
// first shows up while not met.
//
// What the grid lists and what an entry shows are worked out by `pokedex_entries` and
// `describe_entry` (plain records, checked without drawing); the panel only lays them out.
// Both unlock lists are read when the panel enters the tree, so a visit shows the unlocks as
// of that moment. An unlock rule whose item the catalogue lacks, or a met monster id the
// monster table lacks, is left out with a log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "game/tables/cfg_table.h"

namespace eng {
class Label;
class GridContainer;
class ScrollContainer;
class SkeletonSprite;
class Node2D;
class VBoxContainer;
}  // namespace eng

namespace kel {

class Setting;

enum class PokedexCategory { PROPS = 0, MONSTER = 1 };

// One tile of the grid.
struct PokedexEntry {
  PokedexCategory type = PokedexCategory::PROPS;
  bool unlocked = false;
  std::string id;                   // the item id, or the monster id as text
  RowPtr cfg;                       // the item's catalogue row or the monster row
  std::string unlock_tips = "???";  // a prop's condition in words
};

struct PokedexLine {
  std::string title;
  std::string desc;
  double origin_value = 0.0;
};

// What the description panel shows for an entry.
struct PokedexDetail {
  std::string name;
  int name_rarity = 1;  // the colour of the name: 1..6
  std::string desc;
  std::vector<PokedexLine> lines;
  bool big_tile = false;  // the large tile ("?" while locked)
  bool figure = false;    // the monster's idling figure
  double figure_scale = 1.0;
  std::string figure_asset;  // the skeletal-animation data of the figure
};

// The props rules' tiles (hero and difficulty rules give none) or the monster rows' tiles.
std::vector<PokedexEntry> pokedex_entries(const Setting& setting, PokedexCategory category,
                                          const std::vector<std::string>& unlocked_props,
                                          const std::vector<int64_t>& unlocked_monsters);
// Met monster ids that no monster row has (they cannot be shown); each is logged.
std::vector<int64_t> unknown_met_monsters(const Setting& setting, const std::vector<int64_t>& unlocked_monsters);
PokedexDetail describe_entry(const PokedexEntry& entry);
// The figure's scale for a monster id (bosses are drawn smaller); 1 for the rest.
double custom_scale(int64_t monster_id);
// "<chapter>-<difficulty>" as two whole numbers; false when the text is not of that form.
bool parse_first(const std::string& first, int& chapter, int& difficulty);

// A tile: the rarity frame with the item's stand-in icon when unlocked, "?" when locked, and
// a focus frame while it has the focus.
class PokedexItem : public eng::BaseButton {
 public:
  static constexpr double kSize = 150;
  static constexpr const char* QUALITY_BG[] = {"1", "2", "3", "4", "5", "6"};
  explicit PokedexItem(std::string name = "PokedexItem", double size = kSize);

  void setup(const PokedexEntry& entry);
  // Applies the look of the entry.
  void update();

  const PokedexEntry& entry() const { return entry_; }
  // The icon path under assets/items/: "icons/<icon_res>.png" for a prop, "monster/<res up
  // to its first '/'>.png" for a monster.
  const std::string& value() const { return value_; }
  // What the tile shows: the icon path and frame when unlocked, else "?".
  const std::string& icon() const { return icon_; }
  const std::string& bg() const { return bg_; }
  const std::string& text() const { return text_; }

  void _draw(eng::Canvas& c) override;

 private:
  PokedexEntry entry_;
  std::string value_;
  std::string icon_;
  std::string bg_;
  std::string text_;
  double size_;
};

class Pokedex : public eng::Control {
 public:
  static constexpr const char* kTitles[] = {"道具", "怪物"};
  static constexpr double kTabX = -55;
  static constexpr double kCurrentTabX = -75;
  static constexpr double kTabWidth = 140;
  static constexpr const char* kFirstShown = "首次出现在第%d章，难度%d";
  static constexpr int kColumns = 5;

  Pokedex();
  ~Pokedex() override;

  // Shows the panel with the props tab focused.
  void show_panel();
  // The close button, the mask and ui_cancel: hides it and raises back_to_menu.
  void close();
  eng::Signal<> back_to_menu;

  void show_category(PokedexCategory c);
  PokedexCategory current_category() const { return current_; }
  // Shows an entry in the description panel (a tile's press).
  void show_entry(const PokedexEntry& entry);

  const std::vector<std::string>& unlocked_props() const { return unlocked_props_; }
  const std::vector<int64_t>& unlocked_monsters() const { return unlocked_monsters_; }
  const std::vector<PokedexItem*>& tiles() const { return tiles_; }
  const PokedexDetail& detail() const { return detail_; }

  eng::Label* category_label() const { return category_label_; }
  eng::Button* props_button() const { return props_button_; }
  eng::Button* monster_button() const { return monster_button_; }
  eng::Button* close_button() const { return close_button_; }
  eng::Label* name_label() const { return name_label_; }
  eng::Label* desc_label() const { return desc_label_; }
  eng::VBoxContainer* attr_list() const { return attr_list_; }
  PokedexItem* big_tile() const { return big_tile_; }
  eng::SkeletonSprite* figure() const { return figure_; }
  eng::ScrollContainer* scroll() const { return scroll_; }

  void _ready() override;
  bool _gui_input(const eng::GuiEvent& e) override;

 private:
  void rebuild();
  void clear_detail();

  PokedexCategory current_ = PokedexCategory::PROPS;
  std::vector<std::string> unlocked_props_;
  std::vector<int64_t> unlocked_monsters_;
  std::vector<PokedexItem*> tiles_;
  PokedexDetail detail_;

  eng::Label* category_label_ = nullptr;
  eng::Button* props_button_ = nullptr;
  eng::Button* monster_button_ = nullptr;
  eng::Button* close_button_ = nullptr;
  eng::Label* name_label_ = nullptr;
  eng::Label* desc_label_ = nullptr;
  eng::VBoxContainer* attr_list_ = nullptr;
  PokedexItem* big_tile_ = nullptr;
  eng::Node2D* figure_holder_ = nullptr;
  eng::SkeletonSprite* figure_ = nullptr;
  eng::ScrollContainer* scroll_ = nullptr;
  eng::GridContainer* grid_ = nullptr;
};

}  // namespace kel
