// MyRandom.NextInt beside std::mt19937 reduced to the same battle range.
#include <random>

#include "RatioMain.h"
#include "math/MyRandom.h"

namespace {

// Each iteration draws one number from a generator seeded once before the timed loop; the
// baseline's modulo, which brings its draw into 0 to 9999, is part of the time.
void MersenneBaseline(benchmark::State& state) {
    std::mt19937 gen(7845);
    for (auto _ : state) benchmark::DoNotOptimize(gen() % 10000);
}
void NextInt(benchmark::State& state) {
    Corvane::MyRandom random(7845, 0, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(random.NextInt());
}

}  // namespace

BENCHMARK(MersenneBaseline)->Name("NextInt/baseline");
BENCHMARK(NextInt)->Name("NextInt/ours");

BENCH_RATIO_MAIN()
