// 1303, the spanner thrower (skeletal): walks on while it throws a spanner from its weapon
// bone every 2 s.
#pragma once

#include <memory>

#include "game/enemies/thrower.h"

namespace kel {

class Enemy1303 : public SkeletalThrower {
 public:
  Enemy1303();
  static std::unique_ptr<Enemy> build();

 protected:
  void on_fire() override;
};

}  // namespace kel
