// The developer gallery ("playgrounds/gallery"): every widget and HUD piece of the battle on
// one screen, for looking at them and trying them by hand. It is not on the player's path:
// the run driver opens it with `--scene playgrounds/gallery` and the game binary with its
// debug start option `--scene=playgrounds/gallery`.
//
// Above: the world widgets (a gate sign explaining its door, a loot box, thrown item tiles,
// the gold counter, a speech bubble, floating damage texts, and an interaction prompt that
// holds the focus, so holding E or the on-screen button fills its ring). In the HUD: the
// stage timer, the boss panel, the touch stick and the action button. Below: a grid of
// buttons that set off the effects (toast, loading overlay, camera shake, poison, blindness,
// hurt flash, boss banner, cream, speech, gold, a burst of damage texts, the box), with a
// disabled button, a picture button whose picture is missing, a label whose theme entries
// are missing and rich text with bad bytes: what bad input looks like. Arrow keys, the
// D-pad or the stick move the focus through the grid; Enter or A presses.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/task.h"
#include "game/ui/battle_hud.h"

namespace eng {
class BaseButton;
class GridContainer;
class SceneRegistry;
class Timer;
class UiLayer;
class VirtualCamera2D;
}  // namespace eng

namespace kel {

class Box;
class Dialog;
class EffectManager;
class FocusDetectBox;
class Gate;
class GoldDisplay;
class ShakyCamera2D;

class Gallery : public eng::Node2D, public HudEffects {
 public:
  static constexpr const char* kPath = "playgrounds/gallery";
  static constexpr double kStageTime = 95.0;

  Gallery();

  BattleHud* hud() const { return hud_; }
  eng::UiLayer* panel_layer() const { return panel_; }
  eng::GridContainer* grid() const { return grid_; }
  // The grid's buttons in order (the disabled one and the picture button among them).
  const std::vector<eng::BaseButton*>& buttons() const { return buttons_; }
  eng::BaseButton* button(const std::string& name) const;
  EffectManager* effect_manager() const { return effects_; }
  FocusDetectBox* prompt_box() const { return prompts_; }
  GoldDisplay* gold() const { return gold_; }
  Dialog* dialog() const { return dialog_; }
  Gate* gate() const { return gate_; }
  // The box standing now (a new one stands after the last one opened).
  Box* box() const;
  int prompts_fired() const { return prompts_fired_; }

  void _ready() override;
  void _process(double delta) override;

 private:
  void build_world();
  void build_panel();
  eng::BaseButton* add_button(const std::string& name, const std::string& text);
  void place_box();
  void damage_burst(int count);
  eng::Task<> run_loading();
  eng::Task<> box_back();

  BattleHud* hud_ = nullptr;
  ShakyCamera2D* camera_ = nullptr;
  eng::VirtualCamera2D* view_camera_ = nullptr;
  eng::UiLayer* panel_ = nullptr;
  eng::GridContainer* grid_ = nullptr;
  std::vector<eng::BaseButton*> buttons_;
  EffectManager* effects_ = nullptr;
  FocusDetectBox* prompts_ = nullptr;
  GoldDisplay* gold_ = nullptr;
  Dialog* dialog_ = nullptr;
  Gate* gate_ = nullptr;
  eng::NodeRef<Box> box_;
  eng::Node2D* text_anchor_ = nullptr;
  eng::Timer* stage_timer_ = nullptr;
  double text_clock_ = 0.0;
  int text_seq_ = 0;
  int prompts_fired_ = 0;
  bool blind_ = false;
  bool banner_ = false;
};

}  // namespace kel
