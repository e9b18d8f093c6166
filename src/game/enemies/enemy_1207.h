// 1207, the cream sprayer: the flamethrower's spray with cream in place of the flames
// (%FluidParticles, %ParticlesHitbox). While the hero's body is in the spray, one cream
// splat lands on the screen every 0.05 s (the countdown keeps its remainder between two
// sprays). It is a "CREAM_MAN": a steam pipe that claims it calls it over; it drops its
// attacks for good, walks to the pipe's mouth and fills it ("guan_naiyou", looping) until
// it dies.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "game/enemies/enemy_1107.h"
#include "game/enemies/operator_enemy.h"

namespace kel {

class Enemy1207 : public StayingOperator<Enemy1107> {
 public:
  static constexpr double COOLDOWN = 0.05;  // s between two splats
  Enemy1207();
  static std::unique_ptr<Enemy> build();

  void on_ready() override;
  void _process(double delta) override;
  bool hero_in_spray() const { return is_processing(); }
  int splats() const { return splats_; }

 private:
  void on_spray_body(eng::PhysicsBody2D* body, bool entered);
  eng::Nanos countdown_ = eng::to_nanos(COOLDOWN);
  int splats_ = 0;
};

}  // namespace kel
