// The pistol: a fan of plain bullets from its own fire mark that can split at a hit, as the
// weapon's division attributes say.
#pragma once

#include "game/weapons/gun.h"

namespace kel {

class Pistol : public FanGun {
 public:
  Pistol() : FanGun("Pistol") {}
  // The marker the bullets start from (besides the muzzle of every weapon).
  eng::Node2D* fire_mark() const { return fire_mark_; }
  void add_fire_mark(eng::Vec2 at);

 protected:
  eng::Vec2 muzzle() const override;
  void prepare(PlayerProjectile& bullet) const override;
  const char* sound() const override { return "sound_fire_pistol"; }

 private:
  eng::Node2D* fire_mark_ = nullptr;
};

}  // namespace kel
