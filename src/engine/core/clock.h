// The engine's clock. Game time is counted in whole nanoseconds advanced by the frames,
// never by summing doubles (1/60 summed 90 times is just below 1.5). Headless runs advance
// it by a fixed delta and are deterministic; in a window it follows the measured frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace eng {

using Nanos = int64_t;

constexpr Nanos kNanosPerSecond = 1'000'000'000;
// About 292 years: where conversions and sums stop instead of overflowing.
constexpr Nanos kNanosMax = std::numeric_limits<Nanos>::max();

// Seconds to nanoseconds, rounded up so that a whole number of frames reaches a duration
// given in seconds no later than expected. Zero for what is not above zero (NaN too);
// kNanosMax for what does not fit (1e10 s, infinity), since durations come from files.
inline Nanos to_nanos(double seconds) {
  if (!(seconds > 0.0)) return 0;
  return clamp_cast<Nanos>(std::ceil(seconds * 1e9 - 1e-3));
}
inline double to_seconds(Nanos n) { return static_cast<double>(n) / 1e9; }

class Clock {
 public:
  // Milliseconds since start, as the timeout service and stamps read it.
  int64_t ticks_msec() const { return now_ / 1'000'000; }
  int64_t ticks_usec() const { return now_ / 1'000; }
  Nanos now() const { return now_; }
  // Saturates rather than wrapping around after a huge step.
  void advance(Nanos by) { now_ = by > 0 && now_ > kNanosMax - by ? kNanosMax : now_ + by; }
  void reset(Nanos to = 0) { now_ = to; }

 private:
  Nanos now_ = 0;
};

// The process clock that every timer and the timeout service reads.
Clock& clock();

}  // namespace eng
