// The enemy pistol's bullet: an entity bullet resolved like a weapon hit of its wearer, with
// a hit flash on what it hits. No monster carries the enemy pistol.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_entity_bullet.h"

namespace kel {

class PistolBullet : public EnemyEntityBullet {
 public:
  static constexpr double kSpeed = 200.0;
  PistolBullet();
  static std::unique_ptr<PistolBullet> build() { return std::make_unique<PistolBullet>(); }
  void hit_effect(const DamageEvent& event) override;
};

}  // namespace kel
