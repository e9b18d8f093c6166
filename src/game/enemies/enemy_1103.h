// 1103, the brick thrower: keeps its distance and throws a brick at the hero every 2 s.
#pragma once

#include <memory>

#include "game/enemies/thrower.h"

namespace kel {

class Enemy1103 : public FrameThrower {
 public:
  Enemy1103();
  static std::unique_ptr<Enemy> build();
};

}  // namespace kel
