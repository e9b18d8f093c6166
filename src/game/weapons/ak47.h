// The ak47: a fast fan of plain bullets, each scattered by up to 15 degrees either way.
#pragma once

#include "game/weapons/gun.h"

namespace kel {

class Ak47 : public FanGun {
 public:
  static constexpr int kSpreadDegrees = 15;
  Ak47() : FanGun("Ak47") {}

 protected:
  eng::Vec2 spread(eng::Vec2 dir) const override;
  const char* sound() const override { return "sound_fire_rifle"; }
};

}  // namespace kel
