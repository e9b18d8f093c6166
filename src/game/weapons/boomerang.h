// The boomerang: throws a fan of spinning boomerangs over its range (projectiles/
// boomerang_bullet.h) onto the follower layer, which the stage end leaves alone, so a
// boomerang still out when a stage ends flies on and comes back. Its count takes the
// owner's extra ranged bullets, its size the owner's area rate.
#pragma once

#include "game/projectiles/boomerang_bullet.h"
#include "game/weapons/gun.h"

namespace kel {

class Boomerang : public GunBase, public BoomerangCatcher {
 public:
  Boomerang() : GunBase("Boomerang") {}
  void atk(eng::Node* target) override;
  // A boomerang came home: the catch, then the idle pose.
  void show_back() override;
};

}  // namespace kel
