/*
 * Draws an index by weight or evenly. Real and integer weights go through one template, so both
 * follow the same rule. The caller's generator is used when one is passed, the engine's global one
 * otherwise.
 */
#include "game/run/random_util.h"

#include <cmath>

#include "engine/core/rng.h"

namespace kel {

namespace {

template <class W>
std::optional<std::size_t> weighted(const std::vector<W>& weights, RandomGenerator* rng) {
  if (weights.empty()) return std::nullopt;
  double total = 0.0;
  for (W w : weights) total += static_cast<double>(w);
  double d;
  if (rng) {
    // Both ends are included, so weights 30, 50 and 20 have 101 possible draws: 0 to 30 pick the
    // first entry, 31 to 80 the second and 81 to 100 the third.
    d = static_cast<double>(rng->rand_int(0, static_cast<int64_t>(std::floor(std::max(0.0, total)))));
  } else {
    d = eng::global_rng().randf_range(0.0, total);
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += static_cast<double>(weights[i]);
    if (sum >= d) return i;
  }
  // Unreachable for weights of 0 or more (the last running sum is the total); a negative
  // weight in a table would end here.
  return weights.size() - 1;
}

}  // namespace

std::optional<std::size_t> RandomUtil::random_w_list(const std::vector<double>& weights, RandomGenerator* rng) {
  return weighted(weights, rng);
}

std::optional<std::size_t> RandomUtil::random_w_list(const std::vector<int>& weights, RandomGenerator* rng) {
  return weighted(weights, rng);
}

std::size_t RandomUtil::uniform_index(std::size_t size, RandomGenerator* rng) {
  // The size must be at least 1, since 0 would make the last index -1; random_list_index returns
  // null for an empty list before it gets here.
  const auto last = static_cast<int64_t>(size) - 1;
  return static_cast<std::size_t>(rng ? rng->rand_int(0, last) : eng::global_rng().randi_range(0, last));
}

std::optional<std::string> RandomUtil::random_drop_list(const std::vector<WeightedPair>& pairs, RandomGenerator* rng) {
  std::vector<int> w;
  w.reserve(pairs.size());
  for (const WeightedPair& p : pairs) w.push_back(p.weight);
  const std::optional<std::size_t> i = random_w_list(w, rng);
  if (!i) return std::nullopt;
  return pairs[*i].id;
}

}  // namespace kel
