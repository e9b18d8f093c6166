// Weapons whose search radius is the range the fire cycle hands over (the four guns, the
// boomerang, the light gun, and the yoyo and the katana, which have no radius of their own),
// and the fan of plain bullets that the ak47, the rifle and the pistol fire at the target
// the fire cycle picked.
#pragma once

#include <string>

#include "game/weapons/weapon_base.h"

namespace kel {

class Bullet;
class PlayerProjectile;

class GunBase : public WeaponBase {
 public:
  using WeaponBase::WeaponBase;
  // Once the node is in the tree the search radius becomes v (a range handed over before
  // waits for it).
  void set_range(double v) override;
  void init() override;

 private:
  double pending_range_ = -1.0;
};

class FanGun : public GunBase {
 public:
  using GunBase::GunBase;
  void atk(eng::Node* target) override;

 protected:
  // Where the bullets start.
  virtual eng::Vec2 muzzle() const { return fire_position(); }
  // The direction of one bullet of the fan (the ak47 scatters them).
  virtual eng::Vec2 spread(eng::Vec2 dir) const { return dir; }
  // Anything a gun adds to each of its bullets before it flies.
  virtual void prepare(PlayerProjectile& bullet) const {}
  virtual const char* sound() const = 0;
};

}  // namespace kel
