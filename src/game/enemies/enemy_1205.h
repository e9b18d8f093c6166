// 1205, the cheerleader loaf (skeletal): it keeps near the hero and, off its cooldown, stands
// for its "attack" and lays a buff host that gives the monsters around it more damage and
// speed for 5 s. It never strikes itself.
#pragma once

#include <memory>

#include "game/enemies/enemy_base.h"

namespace kel {

class Enemy1205 : public EnemyBase {
 public:
  static constexpr double kCooldown = 4.0;   // s between two hosts
  static constexpr double kRange = 700.0;    // px: it cheers only near the fight
  Enemy1205();
  static std::unique_ptr<Enemy> build();
  void animate_fire() override;
};

}  // namespace kel
