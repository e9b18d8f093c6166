// The poison follower: every `atk_cd` seconds, with an enemy in its area, it winds up
// ("attack" on track 1) at a random one and 1.6 s later throws a spore at where that enemy
// then is, or, when it is gone, at another random enemy in reach, or at the point first
// taken when nobody is. The spore flies 800 px and bursts into a poison blast (the master's
// poison damage times `damage_rate`) on the first enemy it touches.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "game/player/followers/follower_base.h"

namespace kel {

class PoisonBabyFollower : public StrikingFollower {
 public:
  static constexpr double kWindUp = 1.6;
  static constexpr double kMuzzle = 10.0;
  static constexpr double kDistance = 800.0;

  PoisonBabyFollower();

  void baby_move(double delta) override;

 private:
  eng::Task<> throw_spore(eng::NodeRef<eng::Node> target, eng::Vec2 aim);
};

}  // namespace kel
