// The wrecking ball of a boss machine: flies straight, and in the band along the room's
// bullet bounds turns toward the hero, at most once a second; told to come back, it heads
// for its thrower's aim point and, within 10 px of it, says so and frees itself. A hit does
// not free it, and its art does not turn with the flight.
#pragma once

#include <cstdint>
#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class BallBullet : public EnemyRangeBase {
 public:
  static constexpr double kWallBand = 125.0;  // px inside the bullet bounds
  static constexpr int64_t kBounceMs = 1000;
  static constexpr double kArrive = 10.0;  // px
  BallBullet();
  static std::unique_ptr<BallBullet> build() { return std::make_unique<BallBullet>(); }

  bool should_return_back = false;
  eng::NodeRef<FighterBase> player;
  eng::Signal<BallBullet*> target_position_arrived;
  int turns() const { return turns_; }

  void init() override;
  void physics_step(double delta) override;

 private:
  int64_t next_bounce_ms_ = 0;
  int turns_ = 0;
};

}  // namespace kel
