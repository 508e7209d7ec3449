#pragma once
// The allocations of the whole process so far (operator new is replaced beside this count), so a
// benchmark can show that its timed work allocates nothing.
#include <benchmark/benchmark.h>

namespace Bench {

long Allocations();

// The "allocs" counter: allocations per iteration since `before`.
inline void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] =
        benchmark::Counter(double(Allocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace Bench
