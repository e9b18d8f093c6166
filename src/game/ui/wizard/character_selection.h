// The run set-up wizard: between the main menu and the battle, four steps choose a hero, one
// of its start weapons, a chapter and a difficulty; the fourth step is the difficulty panel,
// whose start loads the battle. Every step has touch buttons (mouse and finger); keys and a
// pad reach every step through the SelectionControlManager, whose signals the screen
// answers here. Nothing is kept across visits: every visit starts at page 0, step 1,
// chapter 1, with no hero or weapon chosen.
//
// Choices of this build:
// - The attribute panel and the display case share one place: step 1 shows the attributes
//   (the case door closed), steps 2 and on the weapons; the chapter panel is always shown,
//   under its mask except at step 3. Keys and touches see the same panels.
// - Once a run start or the way back to the menu has begun, the other one is shut (the
//   manager locks, the close buttons stop), so at most one scene change is asked for.
// - Pages and arrows do nothing while the roster fits one page.
// - The cancel key at step 4 presses the difficulty panel's close, so keys and pads step
//   back from there too (once: the close's end is the step back).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "game/ui/wizard/difficulty_panel.h"
#include "game/ui/wizard/hero_roster.h"

namespace eng {
class ColorRect;
class Label;
class UiLayer;
class VBoxContainer;
}  // namespace eng

namespace kel {

class AttrPop;
class AttrTipsPanel;
class SelectionControlManager;

// The way into the wizard, as the main menu's start game takes it: the loading overlay fades
// in, the saved run is thrown away and the wizard loads. False without the services.
bool open_run_set_up();

// A chapter button: its lock and focus icons and the picture's grey level.
class ChapterButton : public UiButton {
 public:
  explicit ChapterButton(int chapter);
  const int chapter;
  double grayscale = 3.0;
  eng::Control* lock_icon() const { return lock_; }
  eng::Control* focus_icon() const { return focus_; }

 private:
  eng::Control* lock_ = nullptr;
  eng::Control* focus_ = nullptr;
};

class CharacterSelection : public eng::Node {
 public:
  static constexpr const char* kPath = "interface/HUD/mobile/character_selection";
  static constexpr const char* kPickHero = "请选择角色";
  static constexpr const char* kWeaponMissing = "武器配置不正确，请检查!!!";
  static constexpr int PAGE_COUNT = 5;
  static constexpr int CHAPTER_COUNT = 3;
  static constexpr int kShelves = 5;
  static constexpr double kExitPause = 0.2;
  static constexpr int kSkillUnits = 60;  // the skill text's line width (a wide character is two)

  CharacterSelection();
  ~CharacterSelection() override;

  // Index of the last page for a number of heroes (never below 0).
  static int last_page(int heroes) { return heroes <= 0 ? 0 : (heroes + PAGE_COUNT - 1) / PAGE_COUNT - 1; }

  void select_chapter(int chapter);
  void toggle_selection_focus(bool state);
  void modify_step();
  // The screen's close buttons and the manager's exit: back to the main menu.
  void back_to_main_menu();

  // --- state
  int current_page = 0;
  int max_page = 0;
  int current_chapter = 1;
  bool focused = false;
  const CharacterCfg* selected_character() const { return selected_character_.get(); }
  const std::string& selected_weapon() const { return selected_weapon_; }
  int current_step() const { return _current_step; }
  int last_step() const { return _last_step; }
  bool confirmable() const { return _confirmable; }
  // Whether the screen is on its way out (to the battle or the menu).
  bool leaving() const { return leaving_; }
  WeaponPlace* weapon_selected_node() const { return _weapon_selected_node.get(); }

  // --- parts
  eng::UiLayer* layer() const { return layer_; }
  SelectionControlManager* manager() const { return manager_; }
  CharacterPanel* characters() const { return characters_; }
  WeaponDivider* shelf(int i) const { return shelves_[i]; }
  DifficultyPanel* difficulty() const { return difficulty_; }
  ChapterButton* chapter_button(int chapter) const { return chapter_buttons_[chapter - 1]; }
  eng::Label* header() const { return header_; }
  eng::Label* chapter_label() const { return chapter_label_; }
  eng::Label* unlock_label() const { return unlock_label_; }
  eng::Label* hero_name() const { return hero_name_; }
  eng::Label* skill_label() const { return skill_label_; }
  eng::Control* attr_list() const { return attr_list_; }
  AttrPop* attr_pop() const { return attr_pop_; }
  eng::Control* attr_panel() const { return attr_panel_; }
  eng::Control* display_case() const { return case_; }
  eng::Control* case_door() const { return door_; }
  eng::Control* chapter_row() const { return chapter_row_; }
  eng::Control* hero_mask() const { return hero_mask_; }
  eng::Control* chapter_mask() const { return chapter_mask_; }
  eng::BaseButton* hero_confirm() const { return hero_confirm_; }
  eng::BaseButton* weapon_confirm() const { return weapon_confirm_; }
  eng::BaseButton* chapter_confirm() const { return chapter_confirm_; }
  eng::BaseButton* close_button() const { return close_; }
  eng::Control* close_pad_hint() const { return close_hint_; }
  eng::Control* inner_control_tips_item() const { return inner_tips_; }
  AttrTipsPanel* tooltip(bool mirrored) const { return mirrored ? tooltip_flip_ : tooltip_; }

  void _ready() override;

 private:
  void show_page();
  void on_page_changed(int offset);
  void on_step_changed(int step);
  void on_index(int value, bool vertical);
  void on_confirmed();
  void open_chosen_chapter();
  void on_character_preview(int index);
  void on_character_selected(int index);
  void show_attributes(const CharacterCfg& row);
  void show_lock_state(const CharacterCfg& row);
  void place_weapons(const CharacterCfg& row);
  void on_weapon_selected(const std::string& weapon, WeaponDivider* shelf);
  void on_tooltip_requested(const std::string& item_id, eng::Vec2 point);
  void close_tooltip();
  void on_request_tooltip();
  void on_hero_confirm_pressed();
  void on_weapon_confirm_pressed();
  void on_chapter_confirm_pressed();
  void setup_difficulty();
  void lock_exits();
  eng::Task<> leave_for_menu();

  eng::UiLayer* layer_ = nullptr;
  SelectionControlManager* manager_ = nullptr;
  CharacterPanel* characters_ = nullptr;
  WeaponDivider* shelves_[kShelves] = {};
  DifficultyPanel* difficulty_ = nullptr;
  ChapterButton* chapter_buttons_[CHAPTER_COUNT] = {};
  eng::Label* header_ = nullptr;
  eng::Label* chapter_label_ = nullptr;
  eng::Label* unlock_label_ = nullptr;
  eng::Label* hero_name_ = nullptr;
  eng::Label* skill_label_ = nullptr;
  eng::Control* attr_list_ = nullptr;
  AttrPop* attr_pop_ = nullptr;
  eng::Control* attr_panel_ = nullptr;
  eng::Control* case_ = nullptr;
  eng::Control* door_ = nullptr;
  eng::Control* chapter_row_ = nullptr;
  eng::Control* hero_mask_ = nullptr;
  eng::Control* chapter_mask_ = nullptr;
  eng::Button* hero_confirm_ = nullptr;
  eng::Button* weapon_confirm_ = nullptr;
  eng::Button* chapter_confirm_ = nullptr;
  eng::Button* close_ = nullptr;
  eng::Control* close_hint_ = nullptr;
  eng::Control* inner_tips_ = nullptr;
  AttrTipsPanel* tooltip_ = nullptr;
  AttrTipsPanel* tooltip_flip_ = nullptr;

  std::vector<CharacterPanel::RowRef> current_characters_;
  CharacterPanel::RowRef selected_character_;
  std::string selected_weapon_;
  eng::NodeRef<WeaponPlace> _weapon_selected_node;
  int _current_step = 1;
  int _last_step = 1;
  bool _confirmable = false;
  bool leaving_ = false;
};

}  // namespace kel
