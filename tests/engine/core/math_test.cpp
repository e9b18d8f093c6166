// Rotations take sine and cosine together; stored traces hold only if the pair gives the
// very bits of separate sin and cos, for any angle a node or shot may carry.
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

void expect_same_bits(double a) {
  double s = 0.0, c = 0.0;
  eng::sin_cos(a, s, c);
  ASSERT_EQ(std::bit_cast<std::uint64_t>(s), std::bit_cast<std::uint64_t>(std::sin(a))) << "sin " << a;
  ASSERT_EQ(std::bit_cast<std::uint64_t>(c), std::bit_cast<std::uint64_t>(std::cos(a))) << "cos " << a;
}

TEST(SinCos, MatchesSeparateSinAndCosBitForBit) {
  for (double a : {0.0, -0.0, eng::kPi, -eng::kPi, eng::kPi / 2, eng::kTau, 1e-300, 5e-324,
                   std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()})
    expect_same_bits(a);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  // Every binade from tiny to the largest finite angle, both signs: each range-reduction path.
  for (int e = -40; e <= 1023; ++e)
    for (int k = 0; k < 40; ++k) {
      double a = std::ldexp(mantissa(rng), e);
      expect_same_bits(a);
      expect_same_bits(-a);
    }
  // The angles game objects turn through, densely.
  std::uniform_real_distribution<double> turn(-200.0, 200.0);
  for (int i = 0; i < 200000; ++i) expect_same_bits(turn(rng));
}

TEST(SinCos, NonFiniteAnglesGiveNan) {
  for (double a : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    double s = 0.0, c = 0.0;
    eng::sin_cos(a, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << a;
  }
}

}  // namespace
