// The statistic the benchmarks report beside the mean of their repetitions: the machine is
// shared, and the fastest repetition is the one least disturbed.
#pragma once

#include <algorithm>
#include <vector>

namespace bench_support {

inline double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

}  // namespace bench_support
