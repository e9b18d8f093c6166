// The rifle: a fan of plain bullets straight along the aim.
#pragma once

#include "game/weapons/gun.h"

namespace kel {

class Rifle : public FanGun {
 public:
  Rifle() : FanGun("Rifle") {}

 protected:
  const char* sound() const override { return "sound_fire_rifle"; }
};

}  // namespace kel
