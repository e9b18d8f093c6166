// 1104, the fire-bottle thrower: keeps its distance and lobs a burning cocktail at the hero
// every 2 s; the bottle bursts into a fire 1200 px out at the latest.
#pragma once

#include <memory>

#include "game/enemies/thrower.h"

namespace kel {

class Enemy1104 : public FrameThrower {
 public:
  Enemy1104();
  static std::unique_ptr<Enemy> build();
};

}  // namespace kel
