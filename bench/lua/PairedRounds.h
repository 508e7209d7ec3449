#pragma once
// Ours and its baseline timed in alternating rounds of one benchmark run, so that a busy machine
// slows both alike. Counters: the time per call of each ("ours_ns", "baseline_ns") and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace Bench {

// `ours()` and `baseline()` each run one round of `callsPerRound` calls.
template <class Ours, class Baseline>
void PairedRounds(benchmark::State& s, double callsPerRound, Ours&& ours, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, baselineTime{};
    int64_t rounds = 0;
    auto timed = [](auto& round) {
        auto start = Clock::now();
        round();
        return Clock::now() - start;
    };
    for (auto _ : s) {
        if (rounds % 2 == 0) {
            baselineTime += timed(baseline);
            oursTime += timed(ours);
        } else {
            oursTime += timed(ours);
            baselineTime += timed(baseline);
        }
        ++rounds;
    }
    const double count = double(rounds) * callsPerRound;
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / count;
    const double baselineNs = std::chrono::duration<double, std::nano>(baselineTime).count() / count;
    s.counters["ours_ns"] = oursNs;
    s.counters["baseline_ns"] = baselineNs;
    s.counters["ratio"] = oursNs / baselineNs;
}

}  // namespace Bench
