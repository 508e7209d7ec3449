#pragma once
// Arc tangent of y/x for 0 <= x, y <= 127, in ten-thousandths of a radian, rounded; entry
// y * 128 + x. Built on first use, safely against two threads at once; read-only afterwards.
#include <array>
#include <cstdint>

namespace Corvane {

class LUTAtan2 {
public:
    static constexpr int32_t BITS = 7;
    static constexpr int32_t BITS2 = BITS * 2;
    static constexpr int32_t MASK = (1 << BITS2) - 1;
    static constexpr int32_t COUNT = MASK + 1;
    static constexpr int32_t DIM = 1 << BITS;

    using Table = std::array<int32_t, COUNT>;
    static const Table& table();
};

}  // namespace Corvane
