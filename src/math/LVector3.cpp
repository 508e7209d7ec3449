/*
 * Out-of-line vector operations that widen products and squares to 64 bits, divide once, and cut
 * the quotient back to a 32-bit raw. Angle chains normalized, Dot and Acos; Distance chains the
 * wrapping subtraction and magnitude; RotateY ends in normalized. Only Set and Normalize change
 * the object they are called on; both index forms share one component table.
 */
#include "math/LVector3.h"

#include <stdexcept>

#include "math/FloatText.h"
#include "math/Indexer.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

// Sum of 64-bit squares, wrapping at 64 bits; exact while every component lies within
// +-1753413056.
int64_t SumOfSquares(int64_t x, int64_t y, int64_t z) { return int64_t(LMath::SquareSum(x, y, z)); }

}  // namespace

namespace {
// The position in this table is the public index, so its order must stay x, y, z.
constexpr int32_t LVector3::*kRaws[] = {&LVector3::_x, &LVector3::_y, &LVector3::_z};
}  // namespace

LFloat LVector3::operator[](int32_t index) const {
    return {true, Indexer::At(*this, kRaws, index, "vector idx invalid{0}")};
}

void LVector3::Set(int32_t index, LFloat value) {
    Indexer::At(*this, kRaws, index, "vector idx invalid{0}") = value._val;
}

// The root of squared thousandths is again in thousandths, so nothing is rescaled: (3000, 4000, 0)
// gives 5000.
LFloat LVector3::magnitude() const { return {true, LMath::Sqrt(SumOfSquares(_x, _y, _z))}; }

// Squaring doubles the scale and the division takes one factor of 1000 off again: (3000, 4000, 0)
// gives 25000, which is 25.0. The quotient wraps once the length passes about 1465 units.
LFloat LVector3::sqrMagnitude() const { return {true, Wrap::DivLow32(SumOfSquares(_x, _y, _z), 1000)}; }

LVector3 LVector3::abs() const { return {LMath::Abs(x()), LMath::Abs(y()), LMath::Abs(z())}; }

LVector3 LVector3::normalized() const {
    // Exact while every component lies within +-19372660, where the sum stays below 2^64.
    const uint64_t s = LMath::SquareSum(int64_t(_x) * 128, int64_t(_y) * 128, int64_t(_z) * 128);
    // Keeps the divisor r above zero.
    if (s == 0) return zero;
    const int64_t r = int64_t(LMath::Sqrt64(s));
    // The 128 in r cancels against 128000 and leaves length 1000: for (3000, 4000, 0) r is 640000
    // and the result is (600, 800, 0).
    auto unit = [r](int32_t c) { return Wrap::DivLow32(int64_t(c) * 128000, r); };
    return {true, unit(_x), unit(_y), unit(_z)};
}

LVector3 LVector3::Normalize(LFloat newMagn) {
    // Exact while every component lies within +-21474836; beyond it the x100 step wraps at 32
    // bits (the sum and the root are 64-bit, so they never wrap).
    const int32_t x100 = Wrap::Mul(_x, 100), y100 = Wrap::Mul(_y, 100), z100 = Wrap::Mul(_z, 100);
    const uint64_t s = LMath::SquareSum(x100, y100, z100);
    if (s == 0) return *this;
    const int64_t r = int64_t(LMath::Sqrt64(s));
    // The x100 cancels in the same way: (3000, 4000, 0) with newMagn 2000 has r = 500000 and gives
    // (1200, 1600, 0).
    auto scale = [r, newMagn](int32_t c100) { return Wrap::DivLow32(int64_t(newMagn._val) * c100, r); };
    *this = {true, scale(x100), scale(y100), scale(z100)};
    return *this;
}

LFloat LVector3::Dot(const LVector3& a, const LVector3& b) {
    // The products are summed before the one division, so their fractions add up: three products
    // of 500 give 1, where dividing each would give 0.
    const int64_t sum =
        Wrap::Add64(Wrap::Add64(int64_t(a._x) * b._x, int64_t(a._y) * b._y), int64_t(a._z) * b._z);
    return {true, Wrap::DivLow32(sum, 1000)};
}

LVector3 LVector3::Cross(const LVector3& a, const LVector3& b) {
    auto term = [](int32_t p, int32_t q, int32_t r, int32_t s) {
        return Wrap::DivLow32(Wrap::Sub64(int64_t(p) * q, int64_t(r) * s), 1000);
    };
    return {true, term(a._y, b._z, a._z, b._y), term(a._z, b._x, a._x, b._z), term(a._x, b._y, a._y, b._x)};
}

LVector3 LVector3::Lerp(const LVector3& a, const LVector3& b, LFloat f) {
    return {true, LMath::LerpRaw(a._x, b._x, f._val), LMath::LerpRaw(a._y, b._y, f._val),
            LMath::LerpRaw(a._z, b._z, f._val)};
}

// The difference wraps at 32 bits before it is squared, so each component difference must fit 32
// bits.
LFloat LVector3::Distance(const LVector3& a, const LVector3& b) { return (a - b).magnitude(); }

LFloat LVector3::Angle(const LVector3& a, const LVector3& b) {
    // A zero vector normalizes to zero, so its dot product is 0 and the angle is that of
    // perpendicular vectors.
    return LMath::Acos(Dot(a.normalized(), b.normalized())) * LMath::Rad2Deg;
}

LVector3 LVector3::RotateY(LFloat degree) const {
    // Multiplies by 3.1416 / 180 in integers: 90000 becomes 1570.
    const LFloat rad{true, Wrap::DivLow32(int64_t(degree._val) * 31416, 1800000)};
    LFloat s, c;
    LMath::SinCos(s, c, rad);
    const int64_t nx = Wrap::Add64(int64_t(_x) * s._val, int64_t(_z) * c._val);
    const int64_t nz = Wrap::Sub64(int64_t(_z) * s._val, int64_t(_x) * c._val);
    // The height is dropped, so a purely vertical vector gives zero.
    return LVector3(true, Wrap::DivLow32(nx, 1000), 0, Wrap::DivLow32(nz, 1000)).normalized();
}

bool LVector3::Equals(const std::any& obj) const {
    // Must come first, because the reference cast below throws on an empty object.
    if (!obj.has_value()) return false;
    return *this == std::any_cast<const LVector3&>(obj);
}

std::string LVector3::ToString() const {
    return FloatText::Tuple({x().ToFloat(), y().ToFloat(), z().ToFloat()}, ",");
}

}  // namespace Corvane
