// The cannon elite's shell: flies straight and blows up at its first contact, dodged or not,
// leaving an explosion of its preset damage where it touched.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class ExplosionBullet : public EnemyRangeBase {
 public:
  ExplosionBullet();
  static std::unique_ptr<ExplosionBullet> build() { return std::make_unique<ExplosionBullet>(); }

  // The damage of the explosion it leaves (the hitbox itself deals none).
  double damage_value = 0.0;

  void _ready() override;
  void _destroy() override { disarm_and_end(); }

 protected:
  DamageEventType default_damage_type() const override { return DamageEventType::ENEMY_SKILL_DAMAGE; }
  bool end_effect() override;
};

}  // namespace kel
