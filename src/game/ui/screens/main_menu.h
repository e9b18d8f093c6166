// The main menu, the first screen and where runs begin and end: resume (only while a check
// point holds a run), start game, settings, the bestiary and exit, reached by touch, mouse,
// keys and gamepad alike.
// The privacy consent covers it until the player has agreed once.
// An entry that begins a scene change locks the menu, so two quick presses start one change.
// Start game throws the saved run away and opens the run set-up wizard.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace eng {
class Label;
class UiLayer;
}  // namespace eng

namespace kel {

class MenuItem;
class ChatGroupButton;
class PrivacyPanel;
class SettingsPanel;
class Pokedex;

class MainMenu : public eng::Node {
 public:
  static constexpr const char* kPath = "main/mobile/ui_main";
  static constexpr const char* kTitle = "Kelvaron";

  MainMenu();

  // The entries in list order (hidden ones included).
  const std::vector<MenuItem*>& items() const { return items_; }
  MenuItem* item(const std::string& key) const;
  eng::UiLayer* layer() const { return layer_; }
  eng::Control* screen() const { return screen_; }
  eng::Label* diagnostic() const { return diagnostic_; }
  PrivacyPanel* privacy() const { return privacy_; }
  SettingsPanel* settings() const { return settings_; }
  Pokedex* pokedex() const { return pokedex_; }
  bool pressable() const { return _pressable; }

  void on_menu_item_pressed(const std::string& key);
  // Every entry (and the chat-group button) takes the focus again, or not while a panel is
  // open.
  void set_items_focusable(bool on);
  // A panel closed: the entries take the focus again and `key`'s entry gets it.
  void back_to_menu(const std::string& key);

  void _ready() override;

 private:
  void focus_item(MenuItem* item);
  void on_resume();
  void on_start_game();

  eng::UiLayer* layer_ = nullptr;
  eng::Control* screen_ = nullptr;
  eng::Label* diagnostic_ = nullptr;
  PrivacyPanel* privacy_ = nullptr;
  SettingsPanel* settings_ = nullptr;
  Pokedex* pokedex_ = nullptr;
  ChatGroupButton* chat_ = nullptr;
  std::vector<MenuItem*> items_;
  bool _pressable = true;
};

}  // namespace kel
