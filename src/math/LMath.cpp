/*
 * Computes Atan2 from a table, moves points between frames and forwards the plain vector functions
 * to the vector types. The Transform overloads that take only a forward vector derive the side
 * axis and call the full ones. Those combine the three axes per component, divide the extra
 * fixed-point scale away and add the translation last.
 */
#include "math/LMath.h"

#include "math/LVector2.h"
#include "math/LVector3.h"

namespace Corvane {

LFloat LMath::Atan2(int32_t y, int32_t x) {
    // Answering the axes directly also keeps m above zero for the divisions below.
    if (x == 0) return y > 0 ? PIHalf : (y < 0 ? -PIHalf : LFloat::zero);
    if (y == 0) return x > 0 ? LFloat::zero : PI;
    // Magnitudes in 64 bits, so the most negative raw has one and the index stays in the table.
    const int64_t ay = Abs(int64_t(y));
    const int64_t ax = Abs(int64_t(x));
    const int64_t m = Max(ay, ax);
    constexpr int64_t kLast = LUTAtan2::DIM - 1;
    // The row comes from y and the column from x, each scaled so that the larger magnitude lands
    // on kLast. Only the ratio counts: (1, 2) and (1000, 2000) reach the same entry.
    const int64_t idx = LUTAtan2::DIM * (kLast * ay / m) + kLast * ax / m;
    int32_t t = LUTAtan2::table()[size_t(idx)];
    // Entries are ten-thousandths of a radian, so 31416 is pi. With x < 0 an entry of 7854 becomes
    // -23562; the sign s then gives raw 2356 for y > 0 and -2356 for y < 0.
    if (x < 0) t -= 31416;
    const int32_t signY = y > 0 ? 1 : -1;
    const int32_t s = x > 0 ? signY : -signY;
    return {true, t * s / 10};
}

LFloat LMath::Dot(const LVector3& a, const LVector3& b) { return LVector3::Dot(a, b); }
LVector3 LMath::Cross(const LVector3& a, const LVector3& b) { return LVector3::Cross(a, b); }
LVector3 LMath::Lerp(const LVector3& a, const LVector3& b, LFloat f) { return LVector3::Lerp(a, b, f); }

LVector3 LMath::MoveTowards(const LVector3& from, const LVector3& to, LFloat dt) {
    LVector3 d = to - from;
    // Comparing squares needs no root, and returning the target itself leaves no rounding error on
    // arrival. The sign of dt is lost in the square, so a negative step also snaps when close.
    if (d.sqrMagnitude() <= Sqr(dt)) return to;
    return from + d.Normalize(dt);
}

LFloat LMath::AngleInt(const LVector3& a, const LVector3& b) { return Acos(LVector3::Dot(a, b)); }

LVector3 LMath::Transform(const LVector3& point, const LVector3& axis_x, const LVector3& axis_y,
                          const LVector3& axis_z, const LVector3& trans) {
    // Products and sums wrap at 32 bits here, unlike the scaled form below.
    auto row = [&point](int32_t ax, int32_t ay, int32_t az, int32_t t) {
        // Each product carries the factor 1000 twice and the division removes one. With an axis
        // raw of 1000 the product wraps once the point's raw passes 2147483, about 2147 units.
        const int32_t sum =
            Wrap::Add(Wrap::Add(Wrap::Mul(ax, point._x), Wrap::Mul(ay, point._y)), Wrap::Mul(az, point._z));
        return Wrap::Add(sum / 1000, t);
    };
    return {true, row(axis_x._x, axis_y._x, axis_z._x, trans._x),
            row(axis_x._y, axis_y._y, axis_z._y, trans._y), row(axis_x._z, axis_y._z, axis_z._z, trans._z)};
}

LVector3 LMath::Transform(const LVector3& point, const LVector3& forward, const LVector3& trans) {
    // Nothing is normalised here, so forward must be a unit vector perpendicular to up, or the
    // point is stretched or skewed.
    return Transform(point, Cross(LVector3::up, forward), LVector3::up, forward, trans);
}

LVector3 LMath::Transform(const LVector3& point, const LVector3& axis_x, const LVector3& axis_y,
                          const LVector3& axis_z, const LVector3& trans, const LVector3& scale) {
    const int64_t px = int64_t(point._x) * scale._x;
    const int64_t py = int64_t(point._y) * scale._y;
    const int64_t pz = int64_t(point._z) * scale._z;
    auto row = [=](int32_t ax, int32_t ay, int32_t az, int32_t t) {
        // Axis, point and scale each bring a factor of 1000, so 1000000 is divided out: 1000 *
        // 2000 * 1500 / 1000000 = 3000, which is 2 units scaled by 1.5.
        const int64_t sum =
            Wrap::Add64(Wrap::Add64(Wrap::Mul64(ax, px), Wrap::Mul64(ay, py)), Wrap::Mul64(az, pz));
        return Wrap::Add(Wrap::DivLow32(sum, 1000000), t);
    };
    return {true, row(axis_x._x, axis_y._x, axis_z._x, trans._x),
            row(axis_x._y, axis_y._y, axis_z._y, trans._y), row(axis_x._z, axis_y._z, axis_z._z, trans._z)};
}

LVector3 LMath::Transform(const LVector3& point, const LVector3& forward, const LVector3& trans,
                          const LVector3& scale) {
    return Transform(point, Cross(LVector3::up, forward), LVector3::up, forward, trans, scale);
}

LFloat LMath::Dot(const LVector2& u, const LVector2& v) { return LVector2::Dot(u, v); }
LFloat LMath::Dot2D(const LVector2& u, const LVector2& v) { return LVector2::Dot(u, v); }
LFloat LMath::Cross2D(const LVector2& a, const LVector2& b) { return LVector2::Cross(a, b); }
LVector2 LMath::Lerp(const LVector2& a, const LVector2& b, LFloat f) { return LVector2::Lerp(a, b, f); }

}  // namespace Corvane
