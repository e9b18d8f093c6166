/*
 * Builds the battle HUD's widgets once, in the constructor, and keeps plain pointers to them for
 * the getters. HudEffects holds references to a HUD and a camera and resolves them anew on each
 * call, so its accessors return nullptr when there is no HUD or camera to reach. Callers must
 * therefore check each result and not assume a battle scene is complete.
 */
#include "game/ui/battle_hud.h"

#include "engine/anim/animation_player.h"
#include "game/core/shaky_camera_2d.h"
#include "game/ui/control_fake_button.h"
#include "game/ui/cream_overlay.h"
#include "game/ui/level_time_label.h"
#include "game/ui/reward_main_label.h"
#include "game/ui/screen_effects.h"
#include "game/ui/speed_effect.h"
#include "game/ui/virtual_joystick.h"

namespace kel {

BattleHud::BattleHud(std::string name) : eng::UiLayer(std::move(name)) {
  set_layer(kLayer);
  effects_ = make_child<ScreenEffects>("ScreenEffects");
  cream_ = make_child<CreamOverlay>("CreamEffect");

  timer_ = make_child<LevelTimeLabel>();
  timer_->set_rect({{0, 150}, {1080, 80}});

  reward_label_ = make_child<RewardMainLabel>();
  reward_label_->set_position({30, 380});

  // The name and the bar are children of this panel, so their positions count from its corner and
  // hiding it hides them too. Both are 852 wide from x 24, which leaves 24 free on the right of
  // the 900-wide panel.
  boss_info_ = make_child<eng::Panel>("BossInfo");
  boss_info_->set_rect({{90, 250}, {900, 110}});
  boss_info_->set_mouse_filter(eng::MouseFilter::ignore);
  boss_name_ = boss_info_->make_child<eng::Label>("BossName");
  boss_name_->font_size = 36;
  boss_name_->set_rect({{24, 8}, {852, 44}});
  boss_bar_ = boss_info_->make_child<eng::ProgressBar>("BossHpProgressBar");
  boss_bar_->set_rect({{24, 60}, {852, 30}});
  boss_bar_->fill_color = eng::Color{0.85f, 0.2f, 0.2f, 1};
  boss_info_->hide();

  // Starts hidden like the boss panel; whoever fetches it through the getter has to show it.
  banner_ = make_child<SpeedEffect>();
  banner_->hide();

  joystick_ = make_child<VirtualJoystick>();
  joystick_->joystick_mode = VirtualJoystick::JoystickMode::DYNAMIC;
  // Actions are matched by name at run time, so a misspelt one still compiles.
  joystick_->action_left = "move_left";
  joystick_->action_right = "move_right";
  joystick_->action_up = "move_up";
  joystick_->action_down = "move_down";

  action_button_ = make_child<ControlFakeButton>();
  action_button_->set_position({880, 1600});
}

// Call this before the effects are used; until then both references are empty.
void HudEffects::set_effect_parts(BattleHud* hud, ShakyCamera2D* camera) {
  effects_hud_ = eng::NodeRef<BattleHud>(hud);
  effects_camera_ = eng::NodeRef<ShakyCamera2D>(camera);
}

ShakyCamera2D* HudEffects::camera() const { return effects_camera_.get(); }

eng::AnimationPlayer* HudEffects::effect_animation_player() const {
  BattleHud* h = effects_hud_.get();
  // Only the HUD needs a check: its child pointers are set in the constructor and not changed
  // afterwards.
  return h ? h->screen_effects()->animation_player() : nullptr;
}

eng::Node* HudEffects::blind_effect_layer() const {
  BattleHud* h = effects_hud_.get();
  return h ? h->screen_effects()->blind_effect() : nullptr;
}

eng::CanvasItem* HudEffects::boss_info() const {
  BattleHud* h = effects_hud_.get();
  return h ? h->boss_info() : nullptr;
}

eng::Label* HudEffects::boss_name() const {
  BattleHud* h = effects_hud_.get();
  return h ? h->boss_name() : nullptr;
}

eng::ProgressBar* HudEffects::boss_hp_progress_bar() const {
  BattleHud* h = effects_hud_.get();
  return h ? h->boss_hp_progress_bar() : nullptr;
}

BossEntry* HudEffects::boss_entry() const {
  BattleHud* h = effects_hud_.get();
  // The banner is a SpeedEffect handed out as its BossEntry base; the conversion needs the full
  // type, hence the include of speed_effect.h.
  return h ? h->boss_entry() : nullptr;
}

}  // namespace kel
