/*
 * Builds a rotation from three angles by multiplying one quaternion per axis.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

namespace Engine {

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // Quaternions take half angles: 90 degrees becomes about 0.785, whose sine and cosine are both
    // about 0.707.
    constexpr float kHalfRadians = 3.14159265358979f / 360.0f;
    const float hx = xDegrees * kHalfRadians, hy = yDegrees * kHalfRadians, hz = zDegrees * kHalfRadians;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor turns a vector first, so the order of the product matters.
    return qy * qx * qz;
}

}  // namespace Engine
