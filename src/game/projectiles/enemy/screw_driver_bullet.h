// A screwdriver: flies straight, tip first (its art points backwards, so the sprite turns a further half turn).
#pragma once

#include <memory>

#include "game/projectiles/enemy/enemy_range_base.h"

namespace kel {

class ScrewDriverBullet : public EnemyRangeBase {
 public:
  ScrewDriverBullet();
  void init() override;
  static std::unique_ptr<ScrewDriverBullet> build() { return std::make_unique<ScrewDriverBullet>(); }
};

}  // namespace kel
