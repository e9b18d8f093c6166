// The invisible bullet: a short unseen burst that strikes whoever is inside it once (extend
// damage, no push) and ends after its alive time, 0.2 s unless its spawner sets another.
// On the effect layer it stands where it was made; on a fighter it goes with the fighter.
#pragma once

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "game/projectiles/strike_node.h"

namespace kel {

class InvisibleBullet : public StrikeNode {
 public:
  static constexpr double kRadius = 120.0;
  InvisibleBullet();

  eng::Nanos age_ns = 0;
  double alive_time = 0.2;
  double damage_const_rate = 1.0;

  // `position` is local to the parent it is added to.
  void setup(eng::Vec2 position, eng::EntityId attacker, const std::string& damage_type, double damage_rate);

  void hit_target(const DamageEvent& event) override;
  void _ready() override;
  void _physics_process(double delta) override;
};

std::unique_ptr<InvisibleBullet> build_invisible_bullet();

}  // namespace kel
