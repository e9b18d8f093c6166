// The battle HUD as the battle scene and the developer playgrounds use it: an interface
// layer with the screen effects, the cream overlay, the stage timer, the bounty tracker, the
// boss panel and banner, the touch joystick (dynamic, on the move actions) and the on-screen action
// button. `HudEffects` hands the HUD's pieces and a battle camera to the screen-effect
// service on a scene's behalf.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/ui/ui_layer.h"
#include "game/core/effect_service.h"

namespace eng {
class Panel;
class ProgressBar;
}  // namespace eng

namespace kel {

class ControlFakeButton;
class CreamOverlay;
class LevelTimeLabel;
class RewardMainLabel;
class ScreenEffects;
class ShakyCamera2D;
class SpeedEffect;
class VirtualJoystick;

class BattleHud : public eng::UiLayer {
 public:
  static constexpr int kLayer = 10;

  explicit BattleHud(std::string name = "HUD");

  ScreenEffects* screen_effects() const { return effects_; }
  CreamOverlay* cream() const { return cream_; }
  LevelTimeLabel* level_time() const { return timer_; }
  eng::Panel* boss_info() const { return boss_info_; }
  eng::Label* boss_name() const { return boss_name_; }
  eng::ProgressBar* boss_hp_progress_bar() const { return boss_bar_; }
  SpeedEffect* boss_entry() const { return banner_; }
  VirtualJoystick* joystick() const { return joystick_; }
  ControlFakeButton* action_button() const { return action_button_; }
  RewardMainLabel* reward_label() const { return reward_label_; }

 private:
  ScreenEffects* effects_ = nullptr;
  CreamOverlay* cream_ = nullptr;
  LevelTimeLabel* timer_ = nullptr;
  eng::Panel* boss_info_ = nullptr;
  eng::Label* boss_name_ = nullptr;
  eng::ProgressBar* boss_bar_ = nullptr;
  SpeedEffect* banner_ = nullptr;
  VirtualJoystick* joystick_ = nullptr;
  ControlFakeButton* action_button_ = nullptr;
  RewardMainLabel* reward_label_ = nullptr;
};

// The screen effects of a scene that has a battle HUD and a battle camera.
class HudEffects : public EffectScene {
 public:
  eng::AnimationPlayer* effect_animation_player() const override;
  eng::Node* blind_effect_layer() const override;
  ShakyCamera2D* camera() const override;
  eng::CanvasItem* boss_info() const override;
  eng::Label* boss_name() const override;
  eng::ProgressBar* boss_hp_progress_bar() const override;
  BossEntry* boss_entry() const override;

 protected:
  void set_effect_parts(BattleHud* hud, ShakyCamera2D* camera);

 private:
  eng::NodeRef<BattleHud> effects_hud_;
  eng::NodeRef<ShakyCamera2D> effects_camera_;
};

}  // namespace kel
