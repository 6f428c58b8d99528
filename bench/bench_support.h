#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/db/table.h"

// A case whose writes failed would measure nothing: it stops at once instead.
inline void must(bool ok) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", qPrintable(platform::db::last_error()));
  std::abort();
}

// The console table, followed by "Table / Raw" time ratios of each pair. A case
// repeated (its repetitions interleaved at random with the other cases' when the
// bench asks for it) counts with the median of its repetitions' times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that saved figures stay readable.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // A case run with a fixed count is named "BM_x_Table/iterations:5".
        const std::string name = run.benchmark_name();
        real_ms_[name.substr(0, name.find('/'))].push_back(run.GetAdjustedRealTime());
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    const std::string suffix = "_Table";
    for (const auto& entry : real_ms_) {
      const std::string& name = entry.first;
      if (name.size() < suffix.size() ||
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const std::string base = name.substr(0, name.size() - suffix.size());
      const double raw = real_ms(base + "_Raw");
      if (raw <= 0) continue;
      out << base << ": tessaro / raw SQLite = " << real_ms(name) / raw << "\n";
    }
  }

  // The wall time of a case run (the median of its repetitions), 0 when it did
  // not run.
  double real_ms(const std::string& name) const {
    const auto found = real_ms_.find(name);
    if (found == real_ms_.end() || found->second.empty()) return 0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> real_ms_;
};

// A case (`name`_Table) and its raw SQLite yardstick (`name`_Raw), each run
// `iterations` times and shown in milliseconds.
#define TESSARO_RATIO_BENCHMARK(name, iterations)                                 \
  BENCHMARK(name##_Table)->Unit(benchmark::kMillisecond)->Iterations(iterations); \
  BENCHMARK(name##_Raw)->Unit(benchmark::kMillisecond)->Iterations(iterations)

// The same, each side run `repetitions` times: with
// --benchmark_enable_random_interleaving=true the repetitions of every case run in
// random order, so a burst of the machine's other work falls on either side alike,
// and the ratio is that of the medians.
#define TESSARO_RATIO_BENCHMARK_REPEATED(name, iterations, repetitions)                                      \
  BENCHMARK(name##_Table)->Unit(benchmark::kMillisecond)->Iterations(iterations)->Repetitions(repetitions); \
  BENCHMARK(name##_Raw)->Unit(benchmark::kMillisecond)->Iterations(iterations)->Repetitions(repetitions)

// The main of a ratio benchmark: the cases, the table and the ratio lines.
inline int run_ratio_benchmarks(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  platform::db::close_all_tables();
  benchmark::Shutdown();
  return 0;
}
