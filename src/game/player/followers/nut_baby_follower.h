// The nut follower: it orbits the hero. Its body and hurtbox sit away from its origin, which
// keeps 10 px from the hero's aim point, and it turns by 0.03 rad every frame, so the body
// swings round the hero; the creating handler's starting turns spread several nuts evenly.
// Its hurtbox blocks bullets: every hitbox touching it gets a touch without damage, which
// ends an enemy projectile.
#pragma once

#include "game/player/followers/follower_base.h"

namespace kel {

class Hurtbox;

class NutBabyFollower : public FollowerBase {
 public:
  // How far the body sits from the node's origin.
  static constexpr double kOrbit = 140.0;

  NutBabyFollower();

  double rotate_speed = 0.03;  // rad per frame

  Hurtbox* hurtbox() const { return hurtbox_; }
  void add_hurtbox(double radius);

  void baby_move(double delta) override;
  void _ready() override;

 private:
  Hurtbox* hurtbox_ = nullptr;
};

}  // namespace kel
