/*
 * Builds the shared clock on the first call, starting at zero nanoseconds.
 */
#include "engine/core/clock.h"

namespace eng {

Clock& clock() {
  static Clock c;
  return c;
}

}  // namespace eng
