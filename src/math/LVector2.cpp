/*
 * Lengths, products, rotations and text for LVector2. Squares and products are summed in 64 bits
 * and divided by 1000 once at the end, so small terms are not lost one by one.
 */
#include "math/LVector2.h"

#include <stdexcept>

#include "math/FloatText.h"
#include "math/Indexer.h"
#include "math/LMath.h"

namespace Corvane {

namespace {
constexpr int32_t LVector2::*kRaws[] = {&LVector2::_x, &LVector2::_y};
}  // namespace

LFloat LVector2::operator[](int32_t index) const {
    return {true, Indexer::At(*this, kRaws, index, "vector idx invalid{0}")};
}

void LVector2::Set(int32_t index, LFloat value) {
    Indexer::At(*this, kRaws, index, "vector idx invalid{0}") = value._val;
}

LFloat LVector2::sqrMagnitude() const { return {true, Wrap::DivLow32(rawSqrMagnitude(), 1000)}; }

// The root of the undivided sum is already a raw: (3000, 4000) gives 25000000 and then 5000.
LFloat LVector2::magnitude() const { return {true, LMath::Sqrt(rawSqrMagnitude())}; }

void LVector2::Normalize() {
    // The factor 100 cancels in the division but gives the root more digits: raws (1, 1) have root
    // 141 and become 709 each, where a root of 1 would make them 1000.
    const int32_t x100 = Wrap::Mul(_x, 100), y100 = Wrap::Mul(_y, 100);
    // Exact while both components lie within +-21474836 (the x100 step); sum and root are 64-bit.
    const uint64_t s = LMath::SquareSum(x100, y100);
    if (s == 0) return;
    const int64_t r = int64_t(LMath::Sqrt64(s));
    _x = Wrap::DivLow32(int64_t(LFloat::Precision) * x100, r);
    _y = Wrap::DivLow32(int64_t(LFloat::Precision) * y100, r);
}

LVector2 LVector2::Rotate(const LVector2& v, int32_t r) {
    if (r < 0) throw std::out_of_range("LVector2.Rotate: negative quarter turns");
    // Five quarter turns use the matrix of one, which maps (x, y) to (y, -x).
    const size_t i = size_t(r % 4) * 4;
    using Wrap::Add;
    using Wrap::Mul;
    return {true, Add(Mul(Rotations[i], v._x), Mul(Rotations[i + 1], v._y)),
            Add(Mul(Rotations[i + 2], v._x), Mul(Rotations[i + 3], v._y))};
}

LVector2 LVector2::Rotate(LFloat degree) const {
    const LFloat rad = LMath::Deg2Rad * degree;
    LFloat s, c;
    LMath::SinCos(s, c, rad);
    // Positive degrees turn counter-clockwise, opposite to the quarter turns above.
    return {x() * c - y() * s, x() * s + y() * c};
}

LFloat LVector2::Dot(const LVector2& u, const LVector2& v) {
    return {true, Wrap::DivLow32(Wrap::Add64(int64_t(u._x) * v._x, int64_t(u._y) * v._y), 1000)};
}

// Positive when b lies counter-clockwise of a: right with up gives 1000.
LFloat LVector2::Cross(const LVector2& a, const LVector2& b) {
    return {true, Wrap::DivLow32(Wrap::Sub64(int64_t(a._x) * b._y, int64_t(a._y) * b._x), 1000)};
}

LVector2 LVector2::Lerp(const LVector2& a, const LVector2& b, LFloat f) {
    return {true, LMath::LerpRaw(a._x, b._x, f._val), LMath::LerpRaw(a._y, b._y, f._val)};
}

bool LVector2::Equals(const std::any& obj) const {
    if (!obj.has_value()) return false;
    return *this == std::any_cast<const LVector2&>(obj);
}

std::string LVector2::ToString() const { return FloatText::Tuple({x().ToFloat(), y().ToFloat()}, ","); }

}  // namespace Corvane
