// The rod: a heavy swing along the line the fire cycle has turned it to.
#pragma once

#include "game/weapons/slot_strike.h"

namespace kel {

class Rod : public SlotStrikeWeapon {
 public:
  Rod() : SlotStrikeWeapon("Rod") {}

 protected:
  bool looks_first() const override { return false; }
  const char* attack_animation() const override { return "animation"; }
};

}  // namespace kel
