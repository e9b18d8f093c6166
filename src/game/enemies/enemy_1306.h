// 1306, the laser technician: it circles the hero and, off its cooldown, stops for 0.33 s
// and lays a buff host (more damage and speed for the monsters around it, 5 s). It is a
// "LASER_MAN": a laser emitter that claims it calls it over; it drops its attacks for good,
// walks to the emitter and works its controls ("control", looping) until it dies.
#pragma once

#include <memory>

#include "game/enemies/enemy.h"
#include "game/enemies/operator_enemy.h"

namespace kel {

class Enemy1306 : public StayingOperator<Enemy> {
 public:
  static constexpr double kCooldown = 4.0;   // s between two hosts
  static constexpr double kRange = 700.0;    // px
  static constexpr double kRallyWait = 0.33;  // s it stands for its host
  Enemy1306();
  static std::unique_ptr<Enemy> build();

  void animate_fire() override;
};

}  // namespace kel
