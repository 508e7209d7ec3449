// LMath square root and table trigonometry beside the standard library on doubles.
#include <cmath>

#include "Inputs.h"
#include "RatioMain.h"
#include "math/LMath.h"

using Corvane::LFloat;
using Corvane::LMath;

namespace {

// One templated loop times each function over the same seeded inputs, with a lambda choosing the
// standard library or LMath. Results are summed as doubles on both sides. The sums differ in
// scale, so only the times are comparable.
const auto gA = BenchInputs::Raws(3);
const auto gB = BenchInputs::Raws(4);
// Sums of squares of battle coordinates, the arguments vector lengths take.
const std::vector<int64_t> gSquares = [] {
    // Built after gA and gB, which it reads; initialisation follows the order of definition within
    // a file. Raws 3000 and 4000 give 25000000, whose root is 5000. The largest sum,
    // 8000000000000, needs the 64-bit widening.
    std::vector<int64_t> v(BenchInputs::kCount);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int64_t(gA[i]) * gA[i] + int64_t(gB[i]) * gB[i];
    return v;
}();

// The callable is a template parameter, so its call can be inlined and adds little to either side.
template <typename F>
void Loop(benchmark::State& state, F f) {
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) sum += f(i);
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK_CAPTURE(Loop, sqrt_base, [](size_t i) {
    return std::sqrt(double(gSquares[i]));
})->Name("Sqrt/baseline");
BENCHMARK_CAPTURE(Loop, sqrt_ours, [](size_t i) {
    return double(LMath::Sqrt(gSquares[i]));
})->Name("Sqrt/ours");
// The baseline turns thousandths into radians inside the timing: raw 1571 becomes 1.571.
BENCHMARK_CAPTURE(Loop, sin_base, [](size_t i) { return std::sin(gA[i] * 0.001); })->Name("Sin/baseline");
BENCHMARK_CAPTURE(Loop, sin_ours, [](size_t i) {
    return double(LMath::Sin(LFloat(true, gA[i]))._val);
})->Name("Sin/ours");
BENCHMARK_CAPTURE(Loop, cos_base, [](size_t i) { return std::cos(gA[i] * 0.001); })->Name("Cos/baseline");
BENCHMARK_CAPTURE(Loop, cos_ours, [](size_t i) {
    return double(LMath::Cos(LFloat(true, gA[i]))._val);
})->Name("Cos/ours");
BENCHMARK_CAPTURE(Loop, atan2_base, [](size_t i) {
    return std::atan2(gA[i] * 0.001, gB[i] * 0.001);
})->Name("Atan2/baseline");
BENCHMARK_CAPTURE(Loop, atan2_ours, [](size_t i) {
    return double(LMath::Atan2(LFloat(true, gA[i]), LFloat(true, gB[i]))._val);
})->Name("Atan2/ours");

BENCH_RATIO_MAIN()
