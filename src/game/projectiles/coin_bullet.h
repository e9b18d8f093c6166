// The coin bullet: a thrown coin that speeds up by 5 % every frame, strikes every enemy on
// its path without stopping, and after 500 px of travel ends and comes back as a gold
// pickup of value 0 flying to the hero (it pays nothing; the coin cost nothing).
#pragma once

#include <memory>
#include <string>

#include "game/projectiles/strike_node.h"

namespace kel {

class CoinBullet : public StrikeNode {
 public:
  static constexpr double kRadius = 28.0;
  CoinBullet();

  double speed = 1000.0;
  double distance = 500.0;
  double const_damage_rate = 0.0;
  eng::Vec2 direction{1, 0};

  void setup(eng::Vec2 dir, eng::EntityId attacker, eng::EntityId weapon, const std::string& damage_type,
             eng::Vec2 position, double damage_rate);
  // The usual once-only end, then the pickup.
  void _destroy() override;
  void _on_hitbox_hit_target(const DamageEvent& event) { hit_target(event); }

  void _ready() override;
  void _physics_process(double delta) override;
};

std::unique_ptr<CoinBullet> build_coin_bullet();

}  // namespace kel
