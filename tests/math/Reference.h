#pragma once
// Exact wide arithmetic for checking the fixed-point types: every operation is computed on
// 128-bit integers and only then reduced to 32 bits, the way the contract states it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "math/LFloat.h"

namespace Corvane {
inline void PrintTo(LFloat v, std::ostream* os) { *os << "raw " << v._val; }
}  // namespace Corvane

namespace Reference {

using i128 = __int128;

// The exact value reduced modulo 2^32 into the signed 32-bit range.
inline int32_t To32(i128 v) {
    i128 m = v % (i128(1) << 32);
    if (m < 0) m += i128(1) << 32;
    if (m >= (i128(1) << 31)) m -= i128(1) << 32;
    return int32_t(m);
}
// Truncating division with a zero divisor giving 0.
inline i128 Quot(i128 a, i128 b) { return b == 0 ? 0 : a / b; }

// Raws that sit on the boundaries of the contract's wraps.
inline std::vector<int32_t> EdgeRaws() {
    return {0,        1,       -1,       999,     -999,    1000,        -1000,       2147483,
            -2147483, 2147484, -2147484, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 500,
            -500,     1500,    -1500,    46340,   -46340,  46341,       -46341};
}

// Every pair of edge raws, then seeded random pairs of mixed magnitude.
inline std::vector<std::pair<int32_t, int32_t>> RawPairs(int randomCount = 4000) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const auto edges = EdgeRaws();
    for (int32_t a : edges)
        for (int32_t b : edges) pairs.emplace_back(a, b);
    std::mt19937 gen(20261227);
    auto draw = [&gen]() -> int32_t {
        switch (gen() % 3) {
            case 0:
                return int32_t(gen());  // full range
            case 1:
                return int32_t(gen() % 4000001) - 2000000;  // battle range
            default:
                return int32_t(gen() % 20001) - 10000;  // small values
        }
    };
    for (int i = 0; i < randomCount; ++i) pairs.emplace_back(draw(), draw());
    return pairs;
}

// One expected raw of a table of cases.
struct RawCase {
    const char* what;
    Corvane::LFloat got;
    int32_t want;
};
template <size_t N>
void ExpectRaws(const RawCase (&cases)[N]) {
    for (const auto& c : cases) EXPECT_EQ(c.got._val, c.want) << c.what;
}

}  // namespace Reference
