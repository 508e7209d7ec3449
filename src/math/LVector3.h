#pragma once
// The position, direction and displacement of the battle simulation: three LFloat raws. Every
// operation is integer arithmetic with fixed widths and truncations, so movement, distances and
// angles come out the same wherever a battle is computed.
#include <any>
#include <cstdint>
#include <string>

#include "math/FloatVector.h"
#include "math/LFloat.h"
#include "math/Wrap.h"

namespace Corvane {

struct LVector3 {
    static const LVector3 zero;
    static const LVector3 one;
    static const LVector3 half;
    static const LVector3 forward;
    static const LVector3 up;
    static const LVector3 right;
    static const LVector3 back;
    static const LVector3 down;
    static const LVector3 left;

    // Raws in thousandths; y is the battle's height axis.
    int32_t _x = 0;
    int32_t _y = 0;
    int32_t _z = 0;

    constexpr LVector3() = default;
    // Raw constructors; the flag only tells them apart from the whole-number form.
    constexpr LVector3(bool /*isUseRawVal*/, int32_t x, int32_t y, int32_t z) : _x(x), _y(y), _z(z) {}
    constexpr LVector3(bool /*isUseRawVal*/, int64_t x, int64_t y, int64_t z)
        : _x(Wrap::Low32(x)), _y(Wrap::Low32(y)), _z(Wrap::Low32(z)) {}
    // Whole units, each * 1000 wrapping at 32 bits.
    constexpr LVector3(int32_t x, int32_t y, int32_t z)
        : _x(Wrap::Mul(x, LFloat::Precision)),
          _y(Wrap::Mul(y, LFloat::Precision)),
          _z(Wrap::Mul(z, LFloat::Precision)) {}
    constexpr LVector3(LFloat x, LFloat y, LFloat z) : _x(x._val), _y(y._val), _z(z._val) {}

    constexpr LFloat x() const { return {true, _x}; }
    constexpr LFloat y() const { return {true, _y}; }
    constexpr LFloat z() const { return {true, _z}; }
    constexpr void x(LFloat v) { _x = v._val; }
    constexpr void y(LFloat v) { _y = v._val; }
    constexpr void z(LFloat v) { _z = v._val; }

    // Index 0, 1, 2 address x, y, z; any other index throws std::out_of_range.
    LFloat operator[](int32_t index) const;
    void Set(int32_t index, LFloat value);

    // The raw length: the exact integer root of the 64-bit sum of squares.
    LFloat magnitude() const;
    LFloat sqrMagnitude() const;
    static LFloat SqrMagnitude(const LVector3& v) { return v.sqrMagnitude(); }
    LVector3 abs() const;
    // A copy of length 1000 by the x128 method; the zero vector gives zero. Not interchangeable
    // with Normalize, which differs in the last digit for short vectors. Exact while every
    // component lies within +-19372660 (the sum of squares of 128 x each stays below 2^64).
    LVector3 normalized() const;
    // Rescales in place to length newMagn by the x100 method and returns the new value; a zero
    // vector is left unchanged. Exact while every component lies within +-21474836; beyond it
    // the x100 step wraps at 32 bits.
    LVector3 Normalize(LFloat newMagn);
    LVector3 Normalize() { return Normalize(LFloat::one); }
    static LVector3 Normalize(const LVector3& v) {
        LVector3 copy = v;
        return copy.Normalize();
    }

    static LFloat Dot(const LVector3& a, const LVector3& b);
    static LVector3 Cross(const LVector3& a, const LVector3& b);
    // f is not clamped.
    static LVector3 Lerp(const LVector3& a, const LVector3& b, LFloat f);
    static LFloat Distance(const LVector3& a, const LVector3& b);
    // Degrees as LFloat; perpendicular vectors give 89.942, from the table's 1.570 radians.
    static LFloat Angle(const LVector3& a, const LVector3& b);
    // A unit direction in the x-z plane, in the server's form: the sine multiplies the component
    // itself and the cosine the other one, so RotateY(90) keeps the direction and RotateY(0)
    // turns it a quarter turn. Forced movement depends on exactly this.
    LVector3 RotateY(LFloat degree) const;

    FloatVector3 ToEditor() const { return {x().ToFloat(), y().ToFloat(), z().ToFloat()}; }

    // A boxed LVector3 compares raws, an empty object gives false, any other kind throws
    // std::bad_any_cast.
    bool Equals(const std::any& obj) const;
    constexpr bool Equals(const LVector3& other) const { return *this == other; }
    constexpr int32_t GetHashCode() const {
        return Wrap::Mul(_x, 73856093) ^ Wrap::Mul(_y, 19349663) ^ Wrap::Mul(_z, 83492791);
    }
    std::string ToString() const;

    friend constexpr bool operator==(const LVector3& a, const LVector3& b) {
        return a._x == b._x && a._y == b._y && a._z == b._z;
    }
    friend constexpr bool operator!=(const LVector3& a, const LVector3& b) { return !(a == b); }
};

inline constexpr LVector3 LVector3::zero{true, 0, 0, 0};
inline constexpr LVector3 LVector3::one{true, 1000, 1000, 1000};
inline constexpr LVector3 LVector3::half{true, 500, 500, 500};
inline constexpr LVector3 LVector3::forward{true, 0, 0, 1000};
inline constexpr LVector3 LVector3::up{true, 0, 1000, 0};
inline constexpr LVector3 LVector3::right{true, 1000, 0, 0};
inline constexpr LVector3 LVector3::back{true, 0, 0, -1000};
inline constexpr LVector3 LVector3::down{true, 0, -1000, 0};
inline constexpr LVector3 LVector3::left{true, -1000, 0, 0};

namespace LVectorDetail {
// Component times a factor in 32-bit wrapping arithmetic (not widened), then / 1000.
constexpr int32_t ScaleRaw(int32_t c, int32_t f) { return Wrap::Mul(c, f) / LFloat::Precision; }
// Component * 1000 as a 64-bit product, / f toward zero, low 32 bits; f = 0 gives 0.
constexpr int32_t DivideRaw(int32_t c, int32_t f) {
    return Wrap::DivLow32(int64_t(c) * LFloat::Precision, f);
}
}  // namespace LVectorDetail

constexpr LVector3 operator+(const LVector3& a, const LVector3& b) {
    return {true, Wrap::Add(a._x, b._x), Wrap::Add(a._y, b._y), Wrap::Add(a._z, b._z)};
}
constexpr LVector3 operator-(const LVector3& a, const LVector3& b) {
    return {true, Wrap::Sub(a._x, b._x), Wrap::Sub(a._y, b._y), Wrap::Sub(a._z, b._z)};
}
constexpr LVector3 operator-(const LVector3& a) {
    return {true, Wrap::Neg(a._x), Wrap::Neg(a._y), Wrap::Neg(a._z)};
}
// The product is formed in 32 bits before the division: the server's vectors wrap there, so
// (20000, 0, 0) * 200.0 gives (-294967, 0, 0).
constexpr LVector3 operator*(const LVector3& v, LFloat f) {
    using LVectorDetail::ScaleRaw;
    return {true, ScaleRaw(v._x, f._val), ScaleRaw(v._y, f._val), ScaleRaw(v._z, f._val)};
}
constexpr LVector3 operator*(LFloat f, const LVector3& v) { return v * f; }
constexpr LVector3 operator*(const LVector3& a, const LVector3& b) {
    using LVectorDetail::ScaleRaw;
    return {true, ScaleRaw(a._x, b._x), ScaleRaw(a._y, b._y), ScaleRaw(a._z, b._z)};
}
constexpr LVector3 operator/(const LVector3& v, LFloat f) {
    using LVectorDetail::DivideRaw;
    return {true, DivideRaw(v._x, f._val), DivideRaw(v._y, f._val), DivideRaw(v._z, f._val)};
}

}  // namespace Corvane
