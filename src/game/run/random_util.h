// The one place where the rules of a run choose from a table: a weighted index into a list
// of weights, a uniformly chosen element, and a weighted choice among [id, weight] pairs.
// Each takes an optional seedable generator (the beggar's and the wheel's, whose state the
// check point keeps); without one the engine's global generator draws.
//
// The weighted rule, which callers rely on: the draw d is a whole number from 0 to the total
// (both included; a real total is cut first) with a generator, a real number in [0, total]
// without; the result is the first index whose running sum reaches d. So a draw of 0 picks
// the first entry even at weight 0, a later entry of weight 0 is never picked, all weights 0
// give the first entry, and an empty list gives none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/core/setting.h"
#include "game/core/tools.h"

namespace kel {

class RandomUtil {
 public:
  RandomUtil() = delete;

  static std::optional<std::size_t> random_w_list(const std::vector<double>& weights, RandomGenerator* rng = nullptr);
  static std::optional<std::size_t> random_w_list(const std::vector<int>& weights, RandomGenerator* rng = nullptr);

  // One element of the list, each equally likely; null for an empty list.
  template <class T>
  static const T* random_list_index(const std::vector<T>& list, RandomGenerator* rng = nullptr) {
    if (list.empty()) return nullptr;
    return &list[uniform_index(list.size(), rng)];
  }

  // The id of the pair drawn by weight; none for an empty list.
  static std::optional<std::string> random_drop_list(const std::vector<WeightedPair>& pairs,
                                                     RandomGenerator* rng = nullptr);

 private:
  static std::size_t uniform_index(std::size_t size, RandomGenerator* rng);
};

}  // namespace kel
