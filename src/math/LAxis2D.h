#pragma once
// A frame of two axes in fixed point.
#include <cstdint>

#include "math/LVector3.h"

namespace Corvane {

struct LAxis2D {
    static const LAxis2D identity;

    LVector3 x;
    LVector3 y;

    constexpr LAxis2D() = default;
    constexpr LAxis2D(const LVector3& x_, const LVector3& y_) : x(x_), y(y_) {}

    // 0 is x and 1 is y; any other index throws std::out_of_range ("vector idx invalid" and the
    // index).
    const LVector3& operator[](int32_t index) const;
    LVector3& operator[](int32_t index);
};

inline constexpr LAxis2D LAxis2D::identity{LVector3::right, LVector3::up};

}  // namespace Corvane
