// The melee follower: it trails the hero until an enemy is in its area while it lags
// behind, locks a random one, closes on it at 200 px/s and, once within 100 px, sits on it
// and opens its melee carrier's hitbox for 0.2 s every `atk_cd` seconds (extend damage, the
// master's melee damage times `damage_rate`). It keeps a locked target that walks out of
// its area, until the target's node is gone, and then trails the hero again. Resting within
// its stop distance it seeks nothing. It runs its own frame (no follow step, no hook), and
// its cycle clock grows only while it strikes.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/task.h"
#include "game/player/followers/follower_base.h"
#include "game/projectiles/melee_bullet.h"

namespace kel {

class MeleeBabyFollower : public StrikingFollower {
 public:
  static constexpr double HIT_RANGE = 100.0;  // px: closer than this, it strikes
  static constexpr double kStrikeWindow = 0.2;

  MeleeBabyFollower();

  int state = 0;  // 0 follow, 1 approach, 2 strike
  eng::NodeRef<eng::Node> target;
  double to_enemy_speed = 200.0;

  void _destroy() override;

  MeleeBulletRod* carrier() const { return carrier_.get(); }
  // The scene's carrier (a child, prepared when the follower enters the tree).
  void set_carrier(MeleeBulletRod* c) { carrier_ = eng::NodeRef<MeleeBulletRod>(c); }

  void _ready() override;

 protected:
  void frame_update(double delta) override;

 private:
  void back_to_following();
  eng::Task<> close_window();
  eng::NodeRef<MeleeBulletRod> carrier_;
  // Strike windows still open: a later window is not cut short by an earlier one's end.
  int open_windows_ = 0;
};

}  // namespace kel
