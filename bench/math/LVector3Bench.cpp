// LVector3 normalisations beside the same normalisation on three floats, on the same inputs:
// one root and three divisions a vector on both sides, every component consumed.
#include <cmath>

#include "Inputs.h"
#include "RatioMain.h"
#include "math/LVector3.h"

using Corvane::LVector3;

namespace {

// Three seeded arrays supply the x, y and z raws for a float baseline and for LVector3's two
// forms, one returning a new vector and one changing the vector itself. Components are added up so
// that none of the divisions can be dropped.
const auto gX = BenchInputs::Raws(5);
const auto gY = BenchInputs::Raws(6);
const auto gZ = BenchInputs::Raws(7);

void FloatBaseline(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            const float x = gX[i] * 0.001f, y = gY[i] * 0.001f, z = gZ[i] * 0.001f;
            const float len = std::sqrt(x * x + y * y + z * z);
            // Raws are never zero, so this test passes for every input and no vector skips its
            // divisions.
            if (len > 0) sum += x / len + y / len + z / len;  // three divisions, as ours
        }
        benchmark::DoNotOptimize(sum);
    }
}
void Normalized(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            const LVector3 n = LVector3(true, gX[i], gY[i], gZ[i]).normalized();
            sum ^= n._x + n._y + n._z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
void NormalizeInPlace(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            // Built anew for each input because Normalize overwrites it; the construction is
            // timed, as it is in the other form.
            LVector3 v(true, gX[i], gY[i], gZ[i]);
            v.Normalize();
            sum ^= v._x + v._y + v._z;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(FloatBaseline)->Name("LVector3 normalized/baseline");
BENCHMARK(Normalized)->Name("LVector3 normalized/ours");
// The same baseline is registered again under a second name, because the reporter finds a baseline
// by replacing "/ours" with "/baseline" in the name.
BENCHMARK(FloatBaseline)->Name("LVector3 Normalize/baseline");
BENCHMARK(NormalizeInPlace)->Name("LVector3 Normalize/ours");

BENCH_RATIO_MAIN()
