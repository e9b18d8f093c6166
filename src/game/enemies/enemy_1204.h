// 1204, the scatter gunman: three bullets per attack, at the hero and 10 degrees either side.
#pragma once

#include <memory>

#include "game/enemies/shooter.h"

namespace kel {

class Enemy1204 : public Shooter {
 public:
  static constexpr double scattering_angle = 10.0;
  Enemy1204();
  static std::unique_ptr<Enemy> build();
};

}  // namespace kel
