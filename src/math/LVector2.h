#pragma once
// A two-component fixed-point vector of LFloat raws, told by how it differs from LVector3:
// integer factors and divisors, the x100 normalisation for both forms, quarter-turn rotations.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "math/FloatVector.h"
#include "math/LFloat.h"
#include "math/LVector3.h"
#include "math/Wrap.h"

namespace Corvane {

struct LVector2 {
    static const LVector2 zero;
    static const LVector2 one;
    static const LVector2 half;
    static const LVector2 up;
    static const LVector2 down;
    static const LVector2 right;
    static const LVector2 left;
    // Four 2x2 matrices, row by row: 0, 90, 180 and 270 degrees clockwise.
    static constexpr std::array<int32_t, 16> Rotations = {1, 0, 0, 1, 0, 1, -1, 0, -1, 0, 0, -1, 0, -1, 1, 0};
    static constexpr int32_t ROTATE_CW_90 = 1;
    static constexpr int32_t ROTATE_CW_180 = 2;
    static constexpr int32_t ROTATE_CW_270 = 3;
    static constexpr int32_t ROTATE_CW_360 = 4;

    int32_t _x = 0;
    int32_t _y = 0;

    constexpr LVector2() = default;
    constexpr LVector2(bool /*isUseRawVal*/, int32_t x, int32_t y) : _x(x), _y(y) {}
    constexpr LVector2(LFloat x, LFloat y) : _x(x._val), _y(y._val) {}
    // Whole units, each * 1000 wrapping at 32 bits.
    constexpr LVector2(int32_t x, int32_t y)
        : _x(Wrap::Mul(x, LFloat::Precision)), _y(Wrap::Mul(y, LFloat::Precision)) {}
    // (x, y) of an LVector3, dropping z.
    constexpr explicit LVector2(const LVector3& v) : _x(v._x), _y(v._y) {}
    // (x, y, 0).
    constexpr explicit operator LVector3() const { return {true, _x, _y, 0}; }
    // (x, 0, y): the vector on the ground plane.
    constexpr LVector3 ToInt3() const { return {true, _x, 0, _y}; }

    constexpr LFloat x() const { return {true, _x}; }
    constexpr LFloat y() const { return {true, _y}; }
    constexpr void x(LFloat v) { _x = v._val; }
    constexpr void y(LFloat v) { _y = v._val; }
    // Index 0 and 1 address x and y; any other index throws std::out_of_range.
    LFloat operator[](int32_t index) const;
    void Set(int32_t index, LFloat value);

    LFloat sqrMagnitude() const;
    // x^2 + y^2 in 64 bits, undivided.
    constexpr int64_t rawSqrMagnitude() const { return Wrap::Add64(int64_t(_x) * _x, int64_t(_y) * _y); }
    LFloat magnitude() const;
    // In place, to length 1000 by the x100 method; a zero vector is left unchanged. Exact while
    // both components lie within +-21474836; beyond it the x100 step wraps at 32 bits.
    void Normalize();
    // A copy with Normalize applied: the x100 method here, unlike LVector3.normalized.
    LVector2 normalized() const {
        LVector2 copy = *this;
        copy.Normalize();
        return copy;
    }

    // Quarter turns by the matrix at Rotations[(r mod 4) * 4]; a negative r throws
    // std::out_of_range.
    static LVector2 Rotate(const LVector2& v, int32_t r);
    // A copy rotated by degrees; one degree is 0.017 radian, so 90 turns by 1.53 radians.
    LVector2 Rotate(LFloat degree) const;

    static constexpr LVector2 Min(const LVector2& a, const LVector2& b) {
        return {true, a._x > b._x ? b._x : a._x, a._y > b._y ? b._y : a._y};
    }
    static constexpr LVector2 Max(const LVector2& a, const LVector2& b) {
        return {true, a._x > b._x ? a._x : b._x, a._y > b._y ? a._y : b._y};
    }
    constexpr void Min(const LVector2& other) { *this = Min(*this, other); }
    constexpr void Max(const LVector2& other) { *this = Max(*this, other); }

    static LFloat Dot(const LVector2& u, const LVector2& v);
    // The scalar ax * by - ay * bx.
    static LFloat Cross(const LVector2& a, const LVector2& b);
    // f is not clamped.
    static LVector2 Lerp(const LVector2& a, const LVector2& b, LFloat f);

    FloatVector2 ToEditor() const { return {x().ToFloat(), y().ToFloat()}; }

    // A boxed LVector2 compares raws, an empty object gives false, any other kind throws
    // std::bad_any_cast.
    bool Equals(const std::any& obj) const;
    constexpr int32_t GetHashCode() const { return Wrap::Add(Wrap::Mul(_x, 49157), Wrap::Mul(_y, 98317)); }
    std::string ToString() const;

    friend constexpr bool operator==(const LVector2& a, const LVector2& b) {
        return a._x == b._x && a._y == b._y;
    }
    friend constexpr bool operator!=(const LVector2& a, const LVector2& b) { return !(a == b); }
};

inline constexpr LVector2 LVector2::zero{true, 0, 0};
inline constexpr LVector2 LVector2::one{true, 1000, 1000};
inline constexpr LVector2 LVector2::half{true, 500, 500};
inline constexpr LVector2 LVector2::up{true, 0, 1000};
inline constexpr LVector2 LVector2::down{true, 0, -1000};
inline constexpr LVector2 LVector2::right{true, 1000, 0};
inline constexpr LVector2 LVector2::left{true, -1000, 0};

constexpr LVector2 operator+(const LVector2& a, const LVector2& b) {
    return {true, Wrap::Add(a._x, b._x), Wrap::Add(a._y, b._y)};
}
constexpr LVector2 operator-(const LVector2& a, const LVector2& b) {
    return {true, Wrap::Sub(a._x, b._x), Wrap::Sub(a._y, b._y)};
}
constexpr LVector2 operator-(const LVector2& a) { return {true, Wrap::Neg(a._x), Wrap::Neg(a._y)}; }
// The product with an LFloat is formed in 32 bits before the division, as for LVector3.
constexpr LVector2 operator*(const LVector2& v, LFloat f) {
    return {true, LVectorDetail::ScaleRaw(v._x, f._val), LVectorDetail::ScaleRaw(v._y, f._val)};
}
constexpr LVector2 operator*(LFloat f, const LVector2& v) { return v * f; }
// An integer factor scales the raws in 32 bits.
constexpr LVector2 operator*(const LVector2& v, int32_t n) {
    return {true, Wrap::Mul(v._x, n), Wrap::Mul(v._y, n)};
}
constexpr LVector2 operator*(int32_t n, const LVector2& v) { return v * n; }
constexpr LVector2 operator/(const LVector2& v, LFloat f) {
    return {true, LVectorDetail::DivideRaw(v._x, f._val), LVectorDetail::DivideRaw(v._y, f._val)};
}
constexpr LVector2 operator/(const LVector2& v, int32_t n) {
    return {true, Wrap::Div(v._x, n), Wrap::Div(v._y, n)};
}

}  // namespace Corvane
