// Benchmarks of one thing against its baseline: both run in adjacent pairs,
// so that the two figures of a pair saw the same load on the machine, and
// the ratio is reported as min, median and max over the pairs.
#ifndef TUMBRAVU_TESTS_SCREEN_BENCH_PAIRS_H
#define TUMBRAVU_TESTS_SCREEN_BENCH_PAIRS_H

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace screentest {

// Keeps the time per iteration of every run, by name, in the order run.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    PairReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    std::map<std::string, std::vector<double>> times;
};

struct Spread {
    double min = 0, median = 0, max = 0;
};

// Runs `first` and then `second`, `pairs` times over, and hands back the
// time per iteration of each run, by name.
using BenchmarkFn = void (*)(benchmark::State &);
inline std::map<std::string, std::vector<double>> RunPairs(int pairs, const char *first,
                                                           BenchmarkFn firstFn, const char *second,
                                                           BenchmarkFn secondFn) {
    for (int i = 0; i < pairs; ++i) {
        benchmark::RegisterBenchmark(first, firstFn);
        benchmark::RegisterBenchmark(second, secondFn);
    }
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.times;
}

inline Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// The ratios of the i-th figure of `measured` to the i-th of `baseline`.
inline std::vector<double> PairRatios(const std::vector<double> &measured,
                                      const std::vector<double> &baseline) {
    std::vector<double> ratios;
    for (size_t i = 0; i < measured.size() && i < baseline.size(); ++i)
        if (baseline[i] > 0) ratios.push_back(measured[i] / baseline[i]);
    return ratios;
}

}  // namespace screentest

#endif
