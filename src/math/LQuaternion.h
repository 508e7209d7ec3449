#pragma once
// A fixed-point quaternion of LFloat components for rotations. Products of two components are
// LFloat products (64-bit, / 1000 each on its own) and sums wrap at 32 bits, evaluated in the
// order the members below write them; the order is recorded in docs/DECISIONS.md and pinned by
// tests, since every intermediate truncates.
#include <any>
#include <cstdint>
#include <string>

#include "math/LFloat.h"
#include "math/LMatrix33.h"
#include "math/LVector3.h"

namespace Corvane {

struct LQuaternion {
    static const LQuaternion identity;

    LFloat x, y, z, w;

    constexpr LQuaternion() = default;
    constexpr LQuaternion(LFloat x_, LFloat y_, LFloat z_, LFloat w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The integers are stored as raws unchanged, with no scaling by 1000.
    constexpr LQuaternion(int32_t x_, int32_t y_, int32_t z_, int32_t w_)
        : x(true, x_), y(true, y_), z(true, z_), w(true, w_) {}

    // 0..3 are x, y, z, w; any other index throws std::out_of_range ("Invalid LQuaternion index!").
    LFloat operator[](int32_t index) const;
    void Set(int32_t index, LFloat value);
    constexpr void Set(LFloat x_, LFloat y_, LFloat z_, LFloat w_) { *this = {x_, y_, z_, w_}; }

    static LFloat Dot(const LQuaternion& a, const LQuaternion& b);
    // Degrees between two rotations.
    static LFloat Angle(const LQuaternion& a, const LQuaternion& b);
    // (-x, -y, -z, w), without normalising.
    static constexpr LQuaternion Inverse(const LQuaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

    // Degrees about each axis, applied as qy * qx * qz.
    static LQuaternion Euler(LFloat x, LFloat y, LFloat z);
    static LQuaternion Euler(const LVector3& degrees) { return Euler(degrees.x(), degrees.y(), degrees.z()); }
    LVector3 eulerAngles() const;
    void eulerAngles(const LVector3& degrees) { *this = Euler(degrees); }
    // angle in degrees, converted with Deg2Rad (0.017 per degree).
    static LQuaternion AngleAxis(LFloat angle, const LVector3& axis);
    void ToAngleAxis(LFloat& angle, LVector3& axis) const;

    static LMatrix33 QuaternionToMatrix(const LQuaternion& q);
    // Radians, each brought into 0..PI2.
    static LVector3 MatrixToEuler(const LMatrix33& m);
    static LQuaternion MatrixToQuaternion(const LMatrix33& m);
    static LMatrix33 LookRotationToMatrix(const LVector3& view, const LVector3& up);
    static LQuaternion LookRotation(const LVector3& forward, const LVector3& upwards = LVector3::up);
    void SetLookRotation(const LVector3& view, const LVector3& up = LVector3::up) {
        *this = LookRotation(view, up);
    }
    // Not available: both throw std::out_of_range ("Not Available!").
    static LQuaternion FromToRotation(const LVector3& fromDirection, const LVector3& toDirection);
    void SetFromToRotation(const LVector3& fromDirection, const LVector3& toDirection);

    static LQuaternion Lerp(const LQuaternion& a, const LQuaternion& b, LFloat t);
    static LQuaternion LerpUnclamped(const LQuaternion& a, const LQuaternion& b, LFloat t);
    static LQuaternion Slerp(const LQuaternion& a, const LQuaternion& b, LFloat t);
    static LQuaternion SlerpUnclamped(const LQuaternion& q1, const LQuaternion& q2, LFloat t);
    static LQuaternion RotateTowards(const LQuaternion& from, const LQuaternion& to, LFloat maxDegreesDelta);

    // Compares with a boxed LQuaternion; any other argument (an empty one too) throws
    // std::bad_any_cast.
    bool Equals(const std::any& obj) const;
    constexpr int32_t GetHashCode() const {
        return x._val ^ Wrap::Shl(y._val, 2) ^ Wrap::Sar(z._val, 2) ^ Wrap::Sar(w._val, 1);
    }
    std::string ToString() const;

    friend constexpr bool operator==(const LQuaternion& a, const LQuaternion& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    friend constexpr bool operator!=(const LQuaternion& a, const LQuaternion& b) { return !(a == b); }
};

inline constexpr LQuaternion LQuaternion::identity{0, 0, 0, 1000};

// The Hamilton product.
LQuaternion operator*(const LQuaternion& q, const LQuaternion& r);
// The point rotated by a unit quaternion.
LVector3 operator*(const LQuaternion& q, const LVector3& point);

}  // namespace Corvane
