// The katana: each attack sweeps a blade (a melee carrier, projectiles/melee_bullet.h)
// 200 px across the aim line, riding on the hero's hand mount. It has no search radius of
// its own: it takes the range the fire cycle hands over, as the guns do, so it finds its
// targets (and its attack counter, which its extra-slash buff counts, rises).
#pragma once

#include "game/weapons/gun.h"

namespace kel {

class Katana : public GunBase {
 public:
  // The sweep: its length, its speed and how far to the side of the hand it starts.
  static constexpr double kSweep = 200.0;
  static constexpr double kSweepSpeed = 1500.0;
  static constexpr double kSweepStart = 100.0;
  Katana() : GunBase("Katana") {}
  void atk(eng::Node* target) override;
};

}  // namespace kel
