// BenchRatio.h - a main for Google Benchmark programs that, after the usual table,
// prints each measured benchmark's time as a ratio of its baseline from the same run.
//
//   BENCHRATIO_COMPARE("BM_Ours/0", "BM_Baseline/0", "at most 0.3");
//   BENCHRATIO_MAIN();
//
// Names are full run names (function and arguments). The times are CPU times per
// iteration, which the other work on a shared machine disturbs less than wall time;
// with --benchmark_repetitions=N the medians are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
  std::string measured, baseline, goal;
  double items = 1;  // measured's items per baseline's: the ratio is per item
};

inline std::vector<Pair>& Pairs() {
  static std::vector<Pair> pairs;
  return pairs;
}

// 'Compare()' - Print measured's time over baseline's after the run, divided by items
// when measured does that many times baseline's work; goal is shown beside it. Returns
// true, so that it can initialize a static.
inline bool Compare(std::string measured, std::string baseline, std::string goal, double items = 1) {
  Pairs().push_back({std::move(measured), std::move(baseline), std::move(goal), items});
  return true;
}

// Reporter - the console table, noting every run's CPU time per iteration in seconds.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.str();
      if (median || !medians_.count(name))
        seconds_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (median) medians_[name] = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // 'printRatios()' - One line per registered pair that both ran.
  void printRatios() const {
    for (const Pair& pair : Pairs()) {
      auto measured = seconds_.find(pair.measured), baseline = seconds_.find(pair.baseline);
      if (measured == seconds_.end() || baseline == seconds_.end() || baseline->second <= 0) continue;
      double ratio = measured->second / baseline->second / pair.items;
      if (pair.items != 1)
        std::printf("ratio per item %s / %s = %.3f  (goal: %s)\n", pair.measured.c_str(),
                    pair.baseline.c_str(), ratio, pair.goal.c_str());
      else
        std::printf("ratio %s / %s = %.3f  (goal: %s)\n", pair.measured.c_str(), pair.baseline.c_str(), ratio,
                    pair.goal.c_str());
    }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> medians_;
};

// 'Main()' - Run the benchmarks selected on the command line, then print the ratios.
inline int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printRatios();
  return 0;
}

}  // namespace benchratio

#define BENCHRATIO_CONCAT2(a, b) a##b
#define BENCHRATIO_CONCAT(a, b) BENCHRATIO_CONCAT2(a, b)
#define BENCHRATIO_COMPARE(measured, baseline, ...)               \
  static const bool BENCHRATIO_CONCAT(benchratioPair, __LINE__) = \
      ::benchratio::Compare(measured, baseline, __VA_ARGS__)
#define BENCHRATIO_MAIN()                  \
  int main(int argc, char** argv) {        \
    return ::benchratio::Main(argc, argv); \
  }
