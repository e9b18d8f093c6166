// 1203, the gunman: keeps its band and fires one bullet at the hero each attack.
#pragma once

#include <memory>

#include "game/enemies/shooter.h"

namespace kel {

class Enemy1203 : public Shooter {
 public:
  Enemy1203();
  static std::unique_ptr<Enemy> build();
};

}  // namespace kel
