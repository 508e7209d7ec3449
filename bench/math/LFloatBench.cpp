// LFloat multiply and divide beside the raw int64 multiply-then-divide-by-1000 they stand for.
#include "Inputs.h"
#include "RatioMain.h"
#include "math/LFloat.h"

using Corvane::LFloat;

namespace {

// Each iteration runs through all pairs of raws from two differently seeded arrays, in plain
// integers or through LFloat's operators. Results are folded with xor, which uses every one of
// them and cannot overflow as a signed sum could.
const auto gA = BenchInputs::Raws(1);
const auto gB = BenchInputs::Raws(2);

void MulBaseline(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        // Widened before multiplying, since 2000000 * 2000000 does not fit 32 bits. Raws 1500 and
        // 2000 give 3000000 / 1000 = 3000, that is 1.5 * 2 = 3.
        for (size_t i = 0; i < BenchInputs::kCount; ++i) sum ^= int32_t(int64_t(gA[i]) * gB[i] / 1000);
        benchmark::DoNotOptimize(sum);
    }
}
void MulOurs(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i)
            sum ^= (LFloat(true, gA[i]) * LFloat(true, gB[i]))._val;
        benchmark::DoNotOptimize(sum);
    }
}
void DivBaseline(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        // Scaling first keeps the thousandths: 3000 * 1000 / 1500 = 2000. Raws never returns zero,
        // so the divisor is valid.
        for (size_t i = 0; i < BenchInputs::kCount; ++i) sum ^= int32_t(int64_t(gA[i]) * 1000 / gB[i]);
        benchmark::DoNotOptimize(sum);
    }
}
void DivOurs(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i)
            sum ^= (LFloat(true, gA[i]) / LFloat(true, gB[i]))._val;
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(MulBaseline)->Name("LFloat multiply/baseline");
BENCHMARK(MulOurs)->Name("LFloat multiply/ours");
BENCHMARK(DivBaseline)->Name("LFloat divide/baseline");
BENCHMARK(DivOurs)->Name("LFloat divide/ours");

BENCH_RATIO_MAIN()
