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

  // Before it enters the tree (its global position becomes `pos`).
  void setup(eng::Vec2 dir, eng::EntityId from, eng::EntityId weapon, const std::string& damage_type, eng::Vec2 pos,
             double budget);
  void set_hitbox_cfg(DamageEventType type, double rate) {
    battle_damage_type = type;
    damage_const_rate = rate;
  }

  void hit_target(const DamageEvent& event) override;
  void hit_effect(const DamageEvent& event) override;
  void _ready() override;
};

std::unique_ptr<SnakeBullet> build_snake_bullet();

}  // namespace kel
