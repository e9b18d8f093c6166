// The spray: carries one poison cloud (projectiles/spray_bullet.h) on a holder in its own
// scene, so the cloud turns and flips with the weapon. Each attack starts the cloud's
// active phase. The cloud's tick and active time are fixed when the spray is mounted; its
// size (and the spray's search radius, 330 px at size 1) follows the weapon's bullet scale
// plus the owner's area rate from the next attack on.
#pragma once

#include "game/weapons/weapon_base.h"

namespace kel {

class SprayBullet;

class Spray : public WeaponBase {
 public:
  static constexpr double kSearchRadius = 330.0;
  Spray() : WeaponBase("Spray") {}

  double atk_scale = 1.0;  // the size last applied

  eng::Node2D* spray_b_pos() const { return spray_b_pos_; }
  SprayBullet* spray_bullet() const;
  // The scene's holder and its cloud.
  void add_cloud(eng::Vec2 at);

  void init() override;
  void set_range(double) override {}
  void atk(eng::Node* target) override;
  void set_atk_scale();
  // Ends the clouds it holds before the node goes.
  void destroy() override;

 private:
  eng::Node2D* spray_b_pos_ = nullptr;
};

}  // namespace kel
