// The blow arrow's dart: a fast projectile of its own kind. It flies 1500 px/s until its
// budget is spent, never bounces and ignores the room's bounds; its pierce count can be
// raised by a buff only against enemies that carry the buff the buff names (a poisoned
// line of enemies is passed through, the first healthy one stops it). It is not tied to
// the run-reset signal: the clean-up of the effect layer ends it.
#pragma once

#include <memory>

#include "game/projectiles/projectile.h"

namespace kel {

class BlowArrowBullet : public Projectile, public ProjectileBuffTarget {
 public:
  static constexpr double kSpeed = 1500.0;
  BlowArrowBullet();

  // Before it enters the tree: places it and builds its entity (it never bounces).
  void setup(const ProjectileDesc& desc);

  void hit_target(const DamageEvent& event) override;
  void hit_effect(const DamageEvent& event) override;
  void set_attr(const nlohmann::ordered_json& record, BuffData& buff, eng::EntityId attacker,
                eng::EntityId victim) override;

  void _ready() override;
};

std::unique_ptr<BlowArrowBullet> build_blow_arrow_bullet();

}  // namespace kel
