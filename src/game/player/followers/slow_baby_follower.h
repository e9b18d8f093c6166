// The slow follower: while a stage is being fought, every `atk_cd` seconds, it drops a
// buff area at its own position (four times the area's size, 0.5 s, owned by the hero)
// that casts its slow on the enemies it overlaps. Between stages it drops nothing and goes
// back to its idle look.
#pragma once

#include <string>
#include <vector>

#include "game/player/followers/follower_base.h"

namespace kel {

class SlowBabyFollower : public FollowerBase {
 public:
  static constexpr double kAreaScale = 4.0;

  SlowBabyFollower();

  double atk_cd = 3.0;
  double ALIVE_TIME = 0.5;
  std::vector<std::string> buffs{"b-t-3000440"};
  int state = 0;  // 1 while its drop animation shows

  bool set_cfg(const nlohmann::ordered_json& args, std::string* problem) override;
  void baby_move(double delta) override;
};

}  // namespace kel
