// 1304, the screwdriver thrower (skeletal): every 2 s a volley of three screwdrivers, fanned
// 10 degrees either side of the hero. It is a "UAV_MAN": hung under a drone it is healed to
// full, hurts with the drone's damage and fires its volleys without the attack animation,
// riding along at the given offset (it follows the drone each frame instead of ticking).
#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "game/enemies/operator_enemy.h"
#include "game/enemies/thrower.h"

namespace kel {

class Enemy1304 : public OperatorEnemy<SkeletalThrower> {
 public:
  static constexpr int fire_count = 3;
  static constexpr double kFanDegrees = 10.0;
  Enemy1304();
  static std::unique_ptr<Enemy> build();

  // False while it rides a drone: the volleys come without the attack animation.
  bool hold_attack_anim = true;

  void start_fire() override;
  // One volley, and the next one scheduled.
  void fire();
  // Rides under `drone` at `offset`, healed and hitting with `drone_damage`; nothing once its
  // entity is gone.
  void hold(eng::Node2D& drone, eng::Vec2 offset, double drone_damage) override;
  // The drone ended: it stands where it was and fights on foot again.
  void unhold() override;
  bool held() const { return holder_.valid(); }
  void physics_process(double delta) override;

 protected:
  void on_fire() override { fire(); }

 private:
  eng::NodeRef<eng::Node2D> holder_;
  eng::Vec2 hold_offset_;
};

}  // namespace kel
