// How the benchmarks register and summarise their runs. The machine is shared, and the
// fastest repetition is the one least disturbed: it is reported beside the mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench_support {

inline double fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// The 1x/2x/4x series from `Base`, in microseconds, with the fastest repetition and the
// growth fitted as linear: `BENCHMARK(BM_X)->Apply(series<100>)`.
template <std::int64_t Base>
void series(benchmark::internal::Benchmark* b) {
  b->Arg(Base)
      ->Arg(2 * Base)
      ->Arg(4 * Base)
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", fastest)
      ->Complexity(benchmark::oN);
}

}  // namespace bench_support
