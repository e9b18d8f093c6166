// The snake towers' shot: it slithers 800 px/s along its direction until its budget is
// spent and ends on the first enemy it hits. Its hits never crit and never steal life,
// whatever the wearer's attributes.
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/projectile.h"

namespace kel {

class SnakeBullet : public Projectile {
 public:
  static constexpr double kSpeed = 800.0;
  SnakeBullet();

  // Before it enters the tree: places it and builds its entity.
  void setup(const ProjectileDesc& desc);

  void hit_target(const DamageEvent& event) override;
  void hit_effect(const DamageEvent& event) override;
  void _ready() override;
};

std::unique_ptr<SnakeBullet> build_snake_bullet();

}  // namespace kel
