// The death bullet of a desperate elite: straight, a skill hit of its own preset damage.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class DeathBullet : public EnemyRangeBase {
 public:
  DeathBullet();
  static std::unique_ptr<DeathBullet> build() { return std::make_unique<DeathBullet>(); }
  // Copied to the hitbox when it is armed.
  double damage_value = 0.0;
  void init() override;

 protected:
  DamageEventType default_damage_type() const override { return DamageEventType::ENEMY_SKILL_DAMAGE; }
};

}  // namespace kel
