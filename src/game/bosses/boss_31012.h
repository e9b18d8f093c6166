// Boss 31012, the sewage boss: boss 3101's class and tasks with harmless flames, sewage
// bomb volleys every 6 s at marks anywhere in the play area (none while stunned; 2 to 4
// calm and 3 to 6 raging by difficulty), its own barrel summon (the second barrel, and the
// whole room height in view from then on) and its own rage, which also removes every pipe
// cover. Its tree is 3101's with summon_barrel and its rage action in their places.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/bosses/boss_3101.h"

namespace kel {

class WarningMark;

class Boss31012 : public Boss3101 {
 public:
  static constexpr std::int64_t kId = 31012;
  Boss31012();
  static std::unique_ptr<Enemy> build();

  int bomb_count = 4;
  int rage_bomb_count = 6;
  double bullet_speed = 1000.0;
  double bomb_damage_const_rate = 1.0;
  double bomb_interval = 6.0;

  std::vector<eng::Vec2> warning_points;
  std::map<int, eng::NodeRef<WarningMark>> warning_effects;
  eng::Node2D* talk_node = nullptr;
  int volleys() const { return volleys_; }

  void on_ready() override;
  // One volley now (the clock calls it).
  void volley();

 protected:
  void after_entry() override;

 private:
  void schedule_volley();
  int volleys_ = 0;
};

}  // namespace kel
