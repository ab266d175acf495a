#pragma once
// Benchmark targets: each a counter of one benchmark against its limit, reported, after the usual
// console table, against the median of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/run_benchmarks.h"

namespace furrow::bench {

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Target {
    const char* benchmark;
    const char* counter;
    const char* what;
    double limit;
    // The counter must reach the limit, not stay under it (a throughput).
    bool at_least = false;
};

// The console table as usual, then each target against the median of the repetitions.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    TargetReporter(const char* heading, std::vector<Target> targets)
        : heading_(heading), targets_(std::move(targets)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                for (const auto& [name, counter] : run.counters)
                    values_[run.run_name.function_name + "/" + name].push_back(counter.value);
    }
    bool summary() const {
        bool all = true;
        std::printf("\n%s: median of the repetitions\n", heading_);
        for (const Target& t : targets_) {
            const auto found = values_.find(std::string(t.benchmark) + "/" + t.counter);
            if (found == values_.end()) {
                std::printf("  %-56s not run\n", t.what);
                continue;
            }
            const double median = percentile(found->second, 0.5);
            const bool met = t.at_least ? median >= t.limit - 1e-9 : median <= t.limit + 1e-9;
            all = all && met;
            std::printf("  %-56s %9.3f   target %s %.2f   %s\n", t.what, median, t.at_least ? ">=" : "<=", t.limit,
                        met ? "met" : "MISSED");
        }
        std::printf("%s\n", all ? "All targets met." : "Some targets missed.");
        return all;
    }

private:
    const char* heading_;
    std::vector<Target> targets_;
    std::map<std::string, std::vector<double>> values_;
};

// A benchmark program's main: the registered benchmarks, REPETITIONS times each, then each target
// against their median. A missed target is reported, not failed: the figures are for reading
// (exit 1 only for a command line it does not understand).
inline int run_against_targets(int argc, char** argv, int repetitions, const char* heading, std::vector<Target> targets) {
    TargetReporter reporter(heading, std::move(targets));
    if (!run_benchmarks(argc, argv, repetitions, reporter)) return 1;
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}

}  // namespace furrow::bench
