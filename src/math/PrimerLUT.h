#pragma once
// The 1229 primes below 10000 in ascending order, built once on first use.
#include <array>
#include <cstdint>

namespace Corvane {

class PrimerLUT {
public:
    static constexpr int32_t COUNT = 1229;
    static const std::array<int32_t, COUNT>& table();
    // The prime at the index reduced modulo 1229 (a negative remainder has 1229 added).
    static int32_t GetPrimer(int32_t index);
};

}  // namespace Corvane
