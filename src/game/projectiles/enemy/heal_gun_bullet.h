// The healer's bullet: an entity bullet of the heal gun that restores a fifth of the maximum
// hit points of the monster it touches and ends there (a monster at full health takes a
// heal of 0, which ends it too). It flies until its range is spent.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_entity_bullet.h"

namespace kel {

class HealGunBullet : public EnemyEntityBullet {
 public:
  static constexpr double kSpeed = 1000.0;
  static constexpr double kHealRate = 0.2;
  HealGunBullet();
  static std::unique_ptr<HealGunBullet> build() { return std::make_unique<HealGunBullet>(); }
  // It leaves from inside its healer's reach: the healer is excluded from its touches.
  void _ready() override;
};

}  // namespace kel
