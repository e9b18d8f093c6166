// The blow arrow: fans of darts (projectiles/blow_arrow_bullet.h). Its count is the
// weapon's own; the owner's extra ranged bullets do not add to it.
#pragma once

#include "game/weapons/gun.h"

namespace kel {

class BlowArrow : public GunBase {
 public:
  BlowArrow() : GunBase("BlowArrow") {}
  // The fire cycle has turned the weapon just before; the attack does not look itself.
  void atk(eng::Node* target) override;
};

}  // namespace kel
