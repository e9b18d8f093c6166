// A thrown bone of the bosses: spins faster still and always ends off the screen.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class BoneBullet : public EnemyRangeBase {
 public:
  BoneBullet();
  static constexpr double kSpin = 210.0;
  static std::unique_ptr<BoneBullet> build() { return std::make_unique<BoneBullet>(); }
};

}  // namespace kel
