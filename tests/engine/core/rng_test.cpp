/*
 * Checks that the generator can be resumed from its seed and state, that ranges keep to their
 * bounds, and that hashing text is repeatable.
 */
#include <gtest/gtest.h>

#include "engine/core/rng.h"

using namespace eng;

TEST(Rng, SeedAndStateRestoreTheSequence) {
  Rng a(12345), b(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.randi_range(0, 1000), b.randi_range(0, 1000));
  // Taken after five draws, so the copy must continue with the sixth, not start again.
  uint64_t seed = a.get_seed(), state = a.get_state();
  int64_t sixth = a.randi_range(0, 1000000);
  Rng c;
  c.set_seed(seed);
  c.set_state(state);
  EXPECT_EQ(c.randi_range(0, 1000000), sixth);
}

TEST(Rng, RangesIncludeBothEndsAndStayInside) {
  Rng r(7);
  bool saw_lo = false, saw_hi = false;
  for (int i = 0; i < 2000; ++i) {
    int64_t v = r.randi_range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    saw_lo |= v == 0;
    saw_hi |= v == 3;
    // Unlike the integer range, the upper end is excluded.
    double f = r.randf_range(-2.0, 2.0);
    ASSERT_GE(f, -2.0);
    ASSERT_LT(f, 2.0);
  }
  EXPECT_TRUE(saw_lo && saw_hi);
  EXPECT_EQ(r.randi_range(5, 5), 5);
  // Reversed bounds are accepted and cover the same range.
  int64_t swapped = r.randi_range(10, 1);
  EXPECT_TRUE(swapped >= 1 && swapped <= 10);
}

TEST(Rng, HashIsStable) {
  EXPECT_EQ(hash32("CoolGame"), hash32("CoolGame"));
  EXPECT_NE(hash32("CoolGame"), hash32("CoolGamf"));
}
