// Ratios of per-face times between benchmarks of one run, printed after the usual table.
#pragma once

#include <benchmark/benchmark.h>
#include <stdint.h>

#include <string>

namespace bench {

// The counter every benchmark that takes part sets: seconds per face.
constexpr const char* kPerFaceCounter = "per_face";

// After the run, prints numerator / denominator of their per_face counters under `label`, when
// both ran (with repetitions, the fastest of each). Names are run names as the console shows
// them.
void AddRatio(const std::string& label, const std::string& numerator,
              const std::string& denominator);

// Sets `name` to count and kPerFaceCounter to seconds per item (face or vertex) of one iteration.
inline void SetPerItemCounters(benchmark::State& state, const char* name, int64_t count) {
  state.counters[name] = static_cast<double>(count);
  state.counters[kPerFaceCounter] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace bench
