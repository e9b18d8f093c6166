// A crane hook thrown by a boss: straight, no spin.
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class HookBullet : public EnemyRangeBase {
 public:
  HookBullet();
  static std::unique_ptr<HookBullet> build() { return std::make_unique<HookBullet>(); }
};

}  // namespace kel
