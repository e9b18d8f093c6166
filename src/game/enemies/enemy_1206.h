// 1206, the grenadier: fires a trailing grenade that blasts on the hero or at the edge of
// the play area.
#pragma once

#include <memory>

#include "game/enemies/shooter.h"

namespace kel {

class Enemy1206 : public Shooter {
 public:
  Enemy1206();
  static std::unique_ptr<Enemy> build();
};

}  // namespace kel
