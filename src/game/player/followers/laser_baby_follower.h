// The laser follower: every `atk_cd` seconds it charges ("xuli" on track 1) and 1.6 s later
// fires a 2000 px beam at a random enemy in its area for the master's maximum hit points
// times `damage_rate` (extend damage). With nobody in reach when the charge ends it fires
// nothing; the cycle clock restarts either way.
#pragma once

#include "engine/core/task.h"
#include "game/player/followers/follower_base.h"

namespace kel {

class LaserBabyFollower : public StrikingFollower {
 public:
  static constexpr double kCharge = 1.6;    // s from the charge to the shot
  static constexpr double kMuzzle = 10.0;   // px from the area's origin
  static constexpr double kReach = 2000.0;  // px from the muzzle to the far end

  LaserBabyFollower();

  void baby_move(double delta) override;

 private:
  eng::Task<> charge();
};

}  // namespace kel
