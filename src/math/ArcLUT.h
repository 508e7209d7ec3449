#pragma once
// The arc-function tables over the inputs -1 + 2i/1024 (i = 0..1024), in ten-thousandths of a
// radian. The arc cosine is rounded (halves away from zero); the arc sine is truncated toward
// zero, as the server's table is. Each is built on first use, safely against two threads at
// once, and read-only afterwards.
#include <array>
#include <cstdint>

namespace Corvane {

enum class ArcFunction { Acos, Asin };

template <ArcFunction F>
class ArcLUT {
public:
    static constexpr int32_t COUNT = 1024;
    static constexpr int32_t HALF_COUNT = COUNT / 2;

    using Table = std::array<int32_t, COUNT + 1>;
    static const Table& table();
};

using LUTAcos = ArcLUT<ArcFunction::Acos>;
using LUTAsin = ArcLUT<ArcFunction::Asin>;

extern template class ArcLUT<ArcFunction::Acos>;
extern template class ArcLUT<ArcFunction::Asin>;

}  // namespace Corvane
