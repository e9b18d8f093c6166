// Conversions from outside reals (a frame delta, a duration in a data file) to the clock's
// integers: every input gives a defined result, never an overflowing cast.
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace {

using eng::kNanosMax;
using eng::Nanos;

TEST(Clock, SecondsToNanosRoundsUpAndSaturates) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    double seconds;
    Nanos want;
  };
  const Case cases[] = {
      {1.5, 1'500'000'000},
      {1.0 / 60.0, 16'666'667},
      {1e-12, 0},
      {0.0, 0},
      {-1.0, 0},
      {nan, 0},
      {-inf, 0},
      {9.2e9, 9'200'000'000'000'000'000},
      {1e10, kNanosMax},  // a skeleton duration of 1e10 s
      {1e300, kNanosMax},
      {inf, kNanosMax},  // --delta inf
  };
  for (const Case& c : cases) EXPECT_EQ(eng::to_nanos(c.seconds), c.want) << c.seconds;
}

TEST(Clock, AdvancingPastTheEndStopsThere) {
  eng::Clock c;
  c.advance(eng::to_nanos(2.0));
  EXPECT_EQ(c.ticks_msec(), 2000);
  c.advance(kNanosMax);
  EXPECT_EQ(c.now(), kNanosMax);
  c.advance(1);
  EXPECT_EQ(c.now(), kNanosMax);
}

TEST(ClampCast, CutsTowardZeroWithinTheTypesRange) {
  const double nan = std::nan("");
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int kIntMin = std::numeric_limits<int>::min();
  constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(eng::clamp_cast<int>(37.8), 37);
  EXPECT_EQ(eng::clamp_cast<int>(-10.6), -10);
  EXPECT_EQ(eng::clamp_cast<int>(2147483646.9), 2147483646);
  EXPECT_EQ(eng::clamp_cast<int>(2147483647.5), kIntMax);
  EXPECT_EQ(eng::clamp_cast<int>(1e308), kIntMax);
  EXPECT_EQ(eng::clamp_cast<int>(-1e308), kIntMin);
  EXPECT_EQ(eng::clamp_cast<int>(9.2233720368547758e18), kIntMax);  // attrValue INT64_MAX read as a real
  EXPECT_EQ(eng::clamp_cast<int>(nan), 0);
  EXPECT_EQ(eng::clamp_cast<std::int64_t>(4.25e35), kI64Max);
  EXPECT_EQ(eng::clamp_cast<std::int64_t>(-4.25e35), kI64Min);
  EXPECT_EQ(eng::clamp_cast<std::int64_t>(9.2233720368547758e18), kI64Max);  // 2^63 itself is out
  EXPECT_EQ(eng::clamp_cast<std::int64_t>(-9.2233720368547758e18), kI64Min);
  EXPECT_EQ(eng::clamp_cast<std::int64_t>(9.2e18), 9'200'000'000'000'000'000);
}

}  // namespace
