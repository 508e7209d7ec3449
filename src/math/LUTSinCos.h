#pragma once
// Sine and cosine of a full turn in 4096 steps, in ten-thousandths. Built by rule on first use
// (safely when two threads arrive at once) and read-only afterwards.
#include <array>
#include <cstdint>

#include "math/LFloat.h"

namespace Corvane {

class LUTSinCos {
public:
    static constexpr int32_t BITS = 12;
    static constexpr int32_t MASK = (1 << BITS) - 1;
    static constexpr int32_t COUNT = MASK + 1;
    static constexpr int32_t FACTOR = 10000;
    static constexpr int32_t NOM_MUL = COUNT * FACTOR;
    // A full turn in ten-thousandths of a radian.
    static constexpr int64_t TWO_PI = 62832;

    using Table = std::array<int32_t, COUNT>;
    static const Table& sin_table();
    static const Table& cos_table();

    // The angle nom/den radians as a fraction of a full turn in 4096ths, truncated toward zero,
    // then masked: raw -1 gives 0 and raw -2 gives 4095.
    static constexpr int32_t getIndex(int64_t nom, int64_t den) {
        const int64_t q = Wrap::Div64(Wrap::Mul64(nom, NOM_MUL), Wrap::Mul64(den, TWO_PI));
        return int32_t(q & MASK);
    }
    static constexpr int32_t getIndex(LFloat angle) { return getIndex(angle._val, LFloat::Precision); }
};

}  // namespace Corvane
