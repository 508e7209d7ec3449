#pragma once
// Seeded inputs shared by the math benchmarks: the same values for ours and the baseline.
#include <cstdint>
#include <random>
#include <vector>

namespace BenchInputs {

constexpr size_t kCount = 1024;

// Raws in the battle's usual magnitudes, never zero.
inline std::vector<int32_t> Raws(uint32_t seed, int32_t range = 2000000) {
    std::mt19937 gen(seed);
    std::vector<int32_t> v(kCount);
    for (auto& r : v) {
        r = int32_t(gen() % uint32_t(2 * range + 1)) - range;
        if (r == 0) r = 1;
    }
    return v;
}

}  // namespace BenchInputs
