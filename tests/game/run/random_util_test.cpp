// The weighted draw: which draw goes to which entry with a generator (every outcome), the
// entries of weight 0, an empty list, and the real draw without a generator.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "game/run/random_util.h"

using namespace kel;

namespace {

// Two generators at the same seed and state: one draws through RandomUtil, the twin shows
// the whole number that draw was, so the test checks where each possible draw lands.
struct Twins {
  RandomGenerator rng, twin;
  explicit Twins(const std::string& seed) {
    rng.init_seed(seed);
    twin.init_seed(seed);
  }
};

TEST(RandomUtilTest, WithAGeneratorEachWholeDrawGoesToTheFirstEntryItReaches) {
  struct Case {
    std::vector<double> weights;
    int total;                 // the draw is a whole number from 0 to this
    std::vector<size_t> by_d;  // the index each draw gives
  } cases[] = {
      {{0, 5, 5}, 10, {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},  // a draw of 0 picks the weight-0 head
      {{3, 0, 2}, 5, {0, 0, 0, 0, 2, 2}},                  // a later weight 0 is never picked
      {{2.5, 5}, 7, {0, 0, 0, 1, 1, 1, 1, 1}},             // a real total is cut to 7
      {{0, 0}, 0, {0}},                                    // all zero: the first, every time
  };
  for (const Case& c : cases) {
    Twins g("seed-" + std::to_string(c.total));
    for (int n = 0; n < 500; ++n) {
      const std::optional<size_t> got = RandomUtil::random_w_list(c.weights, &g.rng);
      const int64_t d = g.twin.rand_int(0, c.total);
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, c.by_d[static_cast<size_t>(d)]) << "draw " << d << " of total " << c.total;
    }
    EXPECT_EQ(g.rng.get_rand_data().state, g.twin.get_rand_data().state) << "one draw per call";
  }
}

TEST(RandomUtilTest, WithoutAGeneratorTheDrawIsRealAndWeightZeroStaysOut) {
  eng::global_rng().set_seed(99);
  std::map<size_t, int> seen;
  for (int n = 0; n < 4000; ++n) ++seen[*RandomUtil::random_w_list(std::vector<double>{3, 0, 2})];
  EXPECT_EQ(seen.count(1), 0u);
  EXPECT_NEAR(seen[0] / 4000.0, 0.6, 0.04);

  std::map<std::string, int> ids;
  const std::vector<WeightedPair> pairs = {{"a", 100}, {"b", 300}};
  for (int n = 0; n < 4000; ++n) ++ids[*RandomUtil::random_drop_list(pairs)];
  EXPECT_NEAR(ids["b"] / 4000.0, 0.75, 0.03);
}

TEST(RandomUtilTest, EmptyListsGiveNoneAndRestoredGeneratorsRepeatTheirSequence) {
  RandomGenerator g;
  EXPECT_FALSE(RandomUtil::random_w_list(std::vector<double>{}, &g));
  EXPECT_FALSE(RandomUtil::random_w_list(std::vector<int>{}));
  EXPECT_FALSE(RandomUtil::random_drop_list({}));
  EXPECT_EQ(RandomUtil::random_list_index(std::vector<int>{}), nullptr);

  g.init_seed("wheel");
  for (int i = 0; i < 7; ++i) RandomUtil::random_w_list(std::vector<int>{1, 2, 3}, &g);
  RandomGenerator again;
  again.set_seed(g.get_rand_data().seed, g.get_rand_data().state);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(RandomUtil::random_w_list(std::vector<int>{4, 1, 9, 0, 2}, &g),
              RandomUtil::random_w_list(std::vector<int>{4, 1, 9, 0, 2}, &again));
    EXPECT_EQ(*RandomUtil::random_list_index(std::vector<int>{5, 6, 7}, &g),
              *RandomUtil::random_list_index(std::vector<int>{5, 6, 7}, &again));
  }
}

}  // namespace
