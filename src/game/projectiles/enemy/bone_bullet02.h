// A boss's splitting bone: spins toward a target point and ends within 10 px of it; however
// it ends (arrival, a hit, the screen's edge) it says so once, where it is, so the boss can
// burst it into a ring there.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class BoneBullet02 : public EnemyRangeBase {
 public:
  static constexpr double kSpin = 210.0;
  static constexpr double kArrive = 10.0;  // px
  BoneBullet02();
  static std::unique_ptr<BoneBullet02> build() { return std::make_unique<BoneBullet02>(); }

  eng::Vec2 target;  // set by the thrower before `setup`
  eng::Signal<EnemyRangeBase*> target_reached;

  void physics_step(double delta) override;
  void _destroy() override { disarm_and_end(); }

 protected:
  bool end_effect() override;
};

}  // namespace kel
