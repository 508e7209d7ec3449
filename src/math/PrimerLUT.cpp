/*
 * Fills the prime table with a sieve of Eratosthenes and wraps lookups into it.
 */
#include "math/PrimerLUT.h"

#include <cstddef>
#include <vector>

namespace Corvane {

const std::array<int32_t, PrimerLUT::COUNT>& PrimerLUT::table() {
    static const std::array<int32_t, COUNT> primes = [] {
        constexpr int32_t kLimit = 10000;
        std::vector<bool> composite(kLimit, false);
        std::array<int32_t, COUNT> out{};
        std::size_t n = 0;
        for (int32_t i = 2; i < kLimit; ++i) {
            if (composite[i]) continue;
            out[n++] = i;
            // Smaller multiples already fell to smaller primes; i * i stays below 10^8, so it fits
            // 32 bits.
            for (int32_t j = i * i; j < kLimit; j += i) composite[j] = true;
        }
        return out;
    }();
    return primes;
}

int32_t PrimerLUT::GetPrimer(int32_t index) {
    // The remainder takes the sign of index: -1 becomes 1228, the last prime, 9973.
    int32_t i = index % COUNT;
    if (i < 0) i += COUNT;
    return table()[i];
}

}  // namespace Corvane
