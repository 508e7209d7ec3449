#pragma once
// A frame of three axes (right, up, forward) in fixed point, with conversions between world and
// local coordinates.
#include <cstdint>

#include "math/LVector3.h"

namespace Corvane {

struct LAxis3D {
    static const LAxis3D identity;

    LVector3 x;
    LVector3 y;
    LVector3 z;

    constexpr LAxis3D() = default;
    constexpr LAxis3D(const LVector3& x_, const LVector3& y_, const LVector3& z_) : x(x_), y(y_), z(z_) {}

    // 0, 1, 2 are x, y, z; any other index throws std::out_of_range ("vector idx invalid" and the
    // index).
    const LVector3& operator[](int32_t index) const;
    LVector3& operator[](int32_t index);

    // (Dot(x, v), Dot(y, v), Dot(z, v)).
    LVector3 WorldToLocal(const LVector3& v) const;
    // x * v.x + y * v.y + z * v.z with the unwidened vector-by-scalar product.
    LVector3 LocalToWorld(const LVector3& v) const;
};

inline constexpr LAxis3D LAxis3D::identity{LVector3::right, LVector3::up, LVector3::forward};

}  // namespace Corvane
