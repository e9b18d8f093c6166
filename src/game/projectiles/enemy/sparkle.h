// A sparkle of the spark elite and of a boss: straight, its range always counting down; at
// its end it stops, fades where it stands and frees itself (a hit frees it at once). The
// screen's edge does nothing to it.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class Sparkle : public EnemyRangeBase {
 public:
  static constexpr double kFade = 0.3;  // s
  Sparkle();
  static std::unique_ptr<Sparkle> build() { return std::make_unique<Sparkle>(); }

  // 0: the firing monster's own damage value.
  double damage_value = 0.0;

  void _ready() override;
  void _destroy() override;
  // While it fades, its look goes with the fade.
  void physics_step(double delta) override;
  eng::AnimationPlayer* fade_player() const { return player_; }

 protected:
  DamageEventType default_damage_type() const override { return DamageEventType::ENEMY_BULLET_DAMAGE; }

 private:
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
