// The shock wave: a ring that strikes, and pushes back by 1.5 times the attacker's
// knockback, every enemy inside it from 0.2 s on, once each; it ends when its "attack"
// animation has played. On the effect layer it stands where it was made; as a child of a
// fighter it goes with that fighter.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace eng {
class AnimationPlayer;
}

namespace kel {

class SkillLook;

class ShockWave : public StrikeNode {
 public:
  static constexpr double kRadius = 220.0;
  static constexpr double kKnockbackRate = 1.5;
  static constexpr double kAttackLength = 0.6;  // the "attack" animation
  ShockWave();

  double damage_const_rate = 1.0;
  double effect_time = 0.2;  // s before the hitbox comes on
  eng::EntityId host_id = eng::kNoEntity;
  eng::Nanos age_ns = 0;

  // `position` is local to the parent it is added to.
  void setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate,
             eng::EntityId host);

  eng::AnimationPlayer* animation_player() const { return player_; }
  void _ready() override;
  void _physics_process(double delta) override;

 private:
  eng::AnimationPlayer* player_ = nullptr;
  SkillLook* look_ = nullptr;
  bool armed_ = false;
};

std::unique_ptr<ShockWave> build_shock_wave();

}  // namespace kel
