#include "game/weapons/ak47.h"

#include "engine/core/rng.h"

namespace kel {

eng::Vec2 Ak47::spread(eng::Vec2 dir) const {
  // A whole number of degrees per bullet, both ends included.
  const auto deg = eng::global_rng().randi_range(-kSpreadDegrees, kSpreadDegrees);
  return dir.rotated(eng::deg_to_rad(static_cast<double>(deg)));
}

}  // namespace kel
