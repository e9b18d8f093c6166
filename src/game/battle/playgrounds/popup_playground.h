// The popup playground ("playgrounds/popups"): the run's popups over a stand-in battlefield,
// for looking at them and trying them by hand. It is not on the player's path: the run driver
// opens it with `--scene playgrounds/popups` and the game binary with
// `--scene=playgrounds/popups`; `--popup KIND` opens one at the start (victory, defeat, pause
// or revive), for screenshots.
//
// A grid of buttons opens the victory settlement (a long run with unlocks), the defeat
// settlement, the pause menu, and a death of the hero that brings the revive offer. The offer
// needs a store plugin: the one of `--test-adverts` when given, else the playground brings
// the test plugin that grants each advert after a second. The dimmer darkens the field while
// the host is open, as in the battle. The settlement's and pause menu's ways out really leave
// (to the title screen, which stands in for the menus).
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/task.h"
#include "engine/ecs/component.h"

namespace eng {
class BaseButton;
class Label;
class SceneRegistry;
class UiLayer;
}  // namespace eng

namespace kel {

class DeadTips;
class DimScreen;
class UpgradeModal;

class PopupPlayground : public eng::Node2D {
 public:
  static constexpr const char* kPath = "playgrounds/popups";
  static constexpr double kFirstOpenDelay = 0.2;
  enum class Show { none, victory, defeat, pause, revive };

  explicit PopupPlayground(Show first = Show::none);

  UpgradeModal* host() const { return host_; }
  DeadTips* dead_tips() const { return tips_; }
  eng::UiLayer* panel_layer() const { return panel_; }
  eng::BaseButton* button(const std::string& name) const;
  eng::EntityId hero() const { return hero_; }
  int revives() const { return revives_; }
  int defeats() const { return defeats_; }

  void open(Show what);
  // "victory", "defeat", "pause", "revive"; nothing for another text (logged).
  static Show show_from_args(const std::vector<std::string>& args);

  void _ready() override;
  void _process(double delta) override;

 private:
  void settle(bool win);
  eng::Task<> die();
  eng::Task<> open_first(Show what);

  UpgradeModal* host_ = nullptr;
  DeadTips* tips_ = nullptr;
  DimScreen* dim_ = nullptr;
  eng::UiLayer* panel_ = nullptr;
  eng::Label* status_ = nullptr;
  std::vector<eng::BaseButton*> buttons_;
  eng::EntityId hero_ = eng::kNoEntity;
  Show first_;
  int revives_ = 0;
  int defeats_ = 0;
  bool dying_ = false;
};

void register_popup_playground(eng::SceneRegistry& registry);

}  // namespace kel
