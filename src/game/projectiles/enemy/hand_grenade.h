// A boss's hand grenade: spins slowly; when it ends it says so first (the boss answers with a
// sparkle ring), stops, and, while its thrower exists, plays its blast before freeing itself.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class HandGrenade : public EnemyRangeBase {
 public:
  static constexpr double kSpin = 2.0;
  static constexpr double kBlast = 0.5;  // s, the "explosion" animation
  HandGrenade();
  static std::unique_ptr<HandGrenade> build() { return std::make_unique<HandGrenade>(); }

  eng::Signal<HandGrenade*> explosion;

  void _ready() override;
  void _destroy() override { disarm_and_end(); }
  eng::AnimationPlayer* explosion_player() const { return player_; }

 protected:
  bool end_effect() override;

 private:
  eng::AnimationPlayer* player_ = nullptr;
};

}  // namespace kel
