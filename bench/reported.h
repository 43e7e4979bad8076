// How the benchmarks whose runs vary with the machine's load report: ten
// repetitions, their aggregates only, the fastest among them.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double MinimumOfRepetitions(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

inline void ReportTenRepetitions(benchmark::internal::Benchmark* benchmark, benchmark::TimeUnit unit)
{
    benchmark->Unit(unit)->Repetitions(10)->ComputeStatistics("min", MinimumOfRepetitions)->ReportAggregatesOnly(true);
}

inline void ReportedInMicroseconds(benchmark::internal::Benchmark* benchmark)
{
    ReportTenRepetitions(benchmark, benchmark::kMicrosecond);
}

inline void ReportedInMilliseconds(benchmark::internal::Benchmark* benchmark)
{
    ReportTenRepetitions(benchmark, benchmark::kMillisecond);
}

// The main of a benchmark that holds a window or a scene across its runs:
// runs what the command line names, then lets go what they held while the
// systems it uses are still there.
inline int RunBenchmarksThenRelease(int argc, char** argv, const std::function<void()>& release)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return 0;
}
