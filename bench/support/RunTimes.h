// What the benchmarks that print ratios share: their jobs interleaved in
// random order (so that a slow spell of the machine spreads over the jobs
// instead of falling on one), and a console reporter that keeps the real
// time of every repetition, for the fastest and the median runs.
//
//   if (!benchsupport::InitializeInterleaved(argc, argv)) return 1;
//   benchsupport::TRunTimesReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   ... reporter.Minimum("BM_Job") / reporter.Minimum("BM_Reference") ...
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// benchmark::Initialize with random interleaving on (the command line may
// still turn it off); false when the command line holds anything else.
inline bool InitializeInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

class TRunTimesReporter : public benchmark::ConsoleReporter {
 public:
  TRunTimesReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        FTimes[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The real times of a benchmark function's runs, in its unit.
  bool Has(const std::string& function) const { return FTimes.count(function) > 0; }
  double Minimum(const std::string& function) const {
    const std::vector<double>& v = FTimes.at(function);
    return *std::min_element(v.begin(), v.end());
  }
  double Median(const std::string& function) const {
    std::vector<double> v = FTimes.at(function);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }

 private:
  std::map<std::string, std::vector<double>> FTimes;
};

}  // namespace benchsupport
