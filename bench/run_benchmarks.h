#pragma once
// Runs the registered benchmarks into `reporter`, `repetitions` times each unless the command line
// says otherwise (later flags win). False for a command line it does not understand. The caller
// prints its summary and then calls benchmark::Shutdown().

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace furrow::bench {

inline bool run_benchmarks(int argc, char** argv, int repetitions, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string flag = "--benchmark_repetitions=" + std::to_string(repetitions);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), flag.data());
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

}  // namespace furrow::bench
