// The ring of n directions the spawning handlers spread things on: direction i (from 0) is
// turned by (i + 1) x 360 / n degrees, the division taken in whole numbers, so the last
// one points along the start direction and the others share the circle.
#pragma once

#include <cmath>

namespace kel {

inline double ring_degrees(int i, int n) { return n > 0 ? std::trunc((i + 1) * 360.0 / n) : 0.0; }

}  // namespace kel
