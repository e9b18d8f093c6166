// A thrown brick: spins fast, takes a damage rate, and always ends when it leaves the screen.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class BrickBullet : public EnemyRangeBase {
 public:
  BrickBullet();
  static constexpr double kSpin = 100.0;
  static std::unique_ptr<BrickBullet> build() { return std::make_unique<BrickBullet>(); }
};

}  // namespace kel
