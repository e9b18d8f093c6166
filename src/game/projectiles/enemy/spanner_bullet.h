// The spanner thrower's spanner: spins as it flies.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class SpannerBullet : public EnemyRangeBase {
 public:
  SpannerBullet();
  static constexpr double kSpin = 100.0;
  static std::unique_ptr<SpannerBullet> build() { return std::make_unique<SpannerBullet>(); }
};

}  // namespace kel
