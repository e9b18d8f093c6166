// Full-screen effects of the battle HUD: the poison tint, the red flash of a hurt, and the
// blind overlay that leaves only a small window round the hero. Its animation player plays
// "poison_start", "poison_stop" and "hurt", which the screen-effect service asks for.
#pragma once

#include <string>

#include "engine/ui/control.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class ScreenEffects : public eng::Control {
 public:
  static constexpr float kPoisonAlpha = 0.35f;
  static constexpr float kHurtAlpha = 0.45f;

  explicit ScreenEffects(std::string name = "ScreenEffects");

  eng::AnimationPlayer* animation_player() const { return player_; }
  eng::ColorRect* poison_tint() const { return poison_; }
  eng::ColorRect* hurt_flash() const { return hurt_; }
  eng::Control* blind_effect() const { return blind_; }

 private:
  eng::AnimationPlayer* player_ = nullptr;
  eng::ColorRect* poison_ = nullptr;
  eng::ColorRect* hurt_ = nullptr;
  eng::Control* blind_ = nullptr;
};

}  // namespace kel
