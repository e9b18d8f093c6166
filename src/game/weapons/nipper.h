// The nipper: a claw that snaps at the target it has just looked at.
#pragma once

#include "game/weapons/slot_strike.h"

namespace kel {

class Nipper : public SlotStrikeWeapon {
 public:
  Nipper() : SlotStrikeWeapon("Nipper") {}

 protected:
  bool looks_first() const override { return true; }
  const char* attack_animation() const override { return "attack"; }
};

}  // namespace kel
