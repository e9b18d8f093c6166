// 11061, the pipe man (frame-animated): it roams around the hero and, off its cooldown,
// stands for its "attack", whose strike lays a sewage splash at its $BuffPos; once the
// animation has finished it lays a buff host (damage and speed for the monsters around it).
// It is a "NUCLEAR_MAN": a plugged nuclear pipe calls it over; it parks its attack and move
// logics, walks to the pipe, hammers the cover ("attack_02", looping) until the pipe is
// open again, and then fights on with the logics it parked.
#pragma once

#include <memory>

#include "game/enemies/enemy_base.h"
#include "game/enemies/operator_enemy.h"

namespace kel {

class Enemy11061 : public OperatorEnemy<EnemyFrame> {
 public:
  static constexpr double kCooldown = 4.0;  // s between two attacks
  static constexpr double kRange = 260.0;   // px
  Enemy11061();
  static std::unique_ptr<Enemy> build();

  void animate_fire() override;
  void _handle_attack_anim() override;
  void move_to_target(eng::Vec2 target) override;
  void start_attack() override;
  void stop_attack() override;

  // Away at a pipe: its logics parked.
  bool away() const { return parked_.parked; }
  AttackLogic* parked_attack_logic() const { return parked_.attack.get(); }
  bool hammering() const { return hammering_; }

 private:
  eng::Task<> attack_task();
  ParkedLogics parked_;
  bool hammering_ = false;
};

}  // namespace kel
