// The nurse follower: while a stage is being fought, every `atk_cd` seconds, when it is
// within `heal_range` of the hero, it heals the hero by one amount of `heal_list` drawn
// with equal chance (counted into the run's healing, capped at the maximum) and shows the
// heal effect on the hero for 0.8 s. Out of range the cycle passes without a heal; a drawn
// 0 heals nothing but still shows.
#pragma once

#include <vector>

#include "engine/core/task.h"
#include "game/player/followers/follower_base.h"

namespace kel {

class NurseBabyFollower : public FollowerBase {
 public:
  static constexpr double kHealEffect = 0.8;  // s the heal effect shows
  static constexpr double kBackToIdle = 0.5;

  NurseBabyFollower();

  double atk_cd = 3.0;
  std::vector<double> heal_list{0, 1, 2, 3};
  double heal_range = 300.0;

  bool set_cfg(const nlohmann::ordered_json& args, std::string* problem) override;
  void baby_move(double delta) override;

 private:
  eng::Task<> back_to_idle();
};

}  // namespace kel
