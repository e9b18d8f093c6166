// The ranged follower: every `atk_cd` seconds, with an enemy in its area, it fires a
// spinning follower bullet at a random one: 800 px, the master's ranged damage times
// `damage_rate`, extend damage.
#pragma once

#include "engine/core/task.h"
#include "game/player/followers/follower_base.h"

namespace kel {

class RangedBabyFollower : public StrikingFollower {
 public:
  static constexpr double kMuzzle = 10.0;
  static constexpr double kDistance = 800.0;
  static constexpr double kPose = 0.6;  // s the attack overlay stays

  RangedBabyFollower();

  void baby_move(double delta) override;

 private:
  eng::Task<> end_pose();
};

}  // namespace kel
