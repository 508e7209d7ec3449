#pragma once
// Benchmarks registered as "<work>/baseline" and "<work>/ours" run in one process; after the
// usual table, the ratio of ours to its baseline is printed for each piece of work, since a
// time alone says little on a shared machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchRatio {

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %12s %12s %8s\n", "work", "baseline ns", "ours ns", "ratio");
        for (const auto& [name, ours] : times_) {
            const auto slash = name.rfind("/ours");
            if (slash == std::string::npos) continue;
            const std::string work = name.substr(0, slash);
            const auto base = times_.find(work + "/baseline");
            if (base == times_.end() || base->second <= 0) continue;
            std::printf("%-36s %12.2f %12.2f %7.2fx\n", work.c_str(), base->second, ours,
                        ours / base->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace BenchRatio

#define BENCH_RATIO_MAIN()                                                \
    int main(int argc, char** argv) {                                     \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        BenchRatio::Reporter reporter;                                    \
        benchmark::RunSpecifiedBenchmarks(&reporter);                     \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
