// kerfmark_bench: Google Benchmark's console, followed by the ratios the benchmarks registered
// (of repeated runs, the fastest repetition of each).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "ratio_report.h"

namespace bench {

namespace {

struct Ratio {
  std::string label, numerator, denominator;
};

// A function-local static is built on first use. AddRatio is called from the initialisers of other
// files' globals, before main and in no fixed order between files, so a plain global here might
// not exist yet.
std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Runs without the per-face counter are passed over, and so are the mean and median rows of
      // repeated runs, which are aggregates and not iterations.
      const auto counter = run.counters.find(kPerFaceCounter);
      if (counter == run.counters.end() || run.run_type != Run::RT_Iteration) continue;
      // Of several repetitions the fastest: other work on the machine only ever adds time.
      const auto known = per_face_.find(run.benchmark_name());
      if (known == per_face_.end() || counter->second.value < known->second) {
        per_face_[run.benchmark_name()] = counter->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    if (Ratios().empty()) return;
    printf("\n%-44s %12s %12s %8s\n", "ratio (per face)", "numerator", "denominator", "ratio");
    for (const Ratio& ratio : Ratios()) {
      const auto n = per_face_.find(ratio.numerator);
      const auto d = per_face_.find(ratio.denominator);
      // A ratio needs both of its runs. When a filter left one out, its row is dropped without a
      // message.
      if (n == per_face_.end() || d == per_face_.end() || d->second <= 0.0) continue;
      printf("%-44s %9.2f ns %9.2f ns %8.3f\n", ratio.label.c_str(), n->second * 1e9,
             d->second * 1e9, n->second / d->second);
    }
  }

 private:
  // Seconds per face, keyed by the library's full run name, suffixes such as /real_time included.
  // The names given to AddRatio must match it exactly.
  std::map<std::string, double> per_face_;
};

}  // namespace

void AddRatio(const std::string& label, const std::string& numerator,
              const std::string& denominator) {
  Ratios().push_back(Ratio{label, numerator, denominator});
}

}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The map is filled by ReportRuns while the benchmarks run, so this has to follow them.
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
