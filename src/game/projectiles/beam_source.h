// What a beam stays attached to: the follower's laser and the light gun's beams start where
// their shooter's muzzle is now, frame after frame.
#pragma once

#include "engine/core/math.h"

namespace kel {

class BeamSource {
 public:
  virtual ~BeamSource() = default;
  // The world point the beam leaves from.
  virtual eng::Vec2 beam_origin() const = 0;
};

}  // namespace kel
