/*
 * Builds, combines and applies rotations in fixed point. Axis and Euler input becomes half-angle
 * sines and cosines, while look directions and Euler output travel through LMatrix33 and the
 * matrix conversions. Lerp and Slerp clamp t and hand over to their unclamped forms, and
 * RotateTowards turns its degree limit into a fraction for SlerpUnclamped. Products truncate one
 * by one, so the written order of terms is part of the result.
 */
#include "math/LQuaternion.h"

#include <stdexcept>

#include "math/FloatText.h"
#include "math/Indexer.h"
#include "math/LMath.h"

namespace Corvane {

namespace {

// The position here is the index that operator[] and Set accept, so the order x, y, z, w must
// stay.
constexpr LFloat LQuaternion::*kComponents[] = {&LQuaternion::x, &LQuaternion::y, &LQuaternion::z,
                                                &LQuaternion::w};
constexpr LFloat kOne = LFloat::one;
constexpr LFloat kHalf = LFloat::half;

// Brings a radian angle into 0..PI2 by one turn at most.
LFloat OneTurn(LFloat rad) {
    if (rad < LFloat::zero) return rad + LMath::PI2;
    if (rad > LMath::PI2) return rad - LMath::PI2;
    return rad;
}

// The axis quaternion of a half angle, from the table sine and cosine.
LQuaternion AxisHalfTurn(LFloat halfRad, int axis) {
    LFloat s, c;
    LMath::SinCos(s, c, halfRad);
    return {axis == 0 ? s : LFloat::zero, axis == 1 ? s : LFloat::zero, axis == 2 ? s : LFloat::zero, c};
}

// Each component divided, as an LFloat division, by the root of the quaternion's own Dot; a zero
// root yields zero components.
LQuaternion Normalised(const LQuaternion& q) {
    // Dot truncates each product, so a quaternion whose components all lie below raw 32 has a zero
    // root: 31 * 31 / 1000 is 0.
    const LFloat len = LMath::Sqrt(LQuaternion::Dot(q, q));
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace

LFloat LQuaternion::operator[](int32_t index) const {
    return Indexer::At(*this, kComponents, index, "Invalid LQuaternion index!");
}

void LQuaternion::Set(int32_t index, LFloat value) {
    Indexer::At(*this, kComponents, index, "Invalid LQuaternion index!") = value;
}

// Each product loses its fraction before the sum: raws (577, 577, 577, 0) with themselves give 3 *
// 332 = 996, where one division at the end would give 998.
LFloat LQuaternion::Dot(const LQuaternion& a, const LQuaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

LFloat LQuaternion::Angle(const LQuaternion& a, const LQuaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps a dot product
    // slightly above one inside the arc cosine's domain.
    const LFloat dot = LMath::Min(LMath::Abs(Dot(a, b)), kOne);
    return LMath::Acos(dot) * 2 * LMath::Rad2Deg;
}

// Applied to a point, the result turns by r first and then by q, so the operands cannot be
// swapped.
LQuaternion operator*(const LQuaternion& q, const LQuaternion& r) {
    return {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
            q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
}

LVector3 operator*(const LQuaternion& q, const LVector3& point) {
    // Doubled components first, then their products: the terms of the rotation matrix.
    const LFloat x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const LFloat xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const LFloat xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const LFloat wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    const LFloat px = point.x(), py = point.y(), pz = point.z();
    // For q = (0, 0, 707, 707) as raws, zz and wz are both 999, so the point (1000, 0, 0) becomes
    // (1, 999, 0).
    return {(kOne - (yy + zz)) * px + (xy - wz) * py + (xz + wy) * pz,
            (xy + wz) * px + (kOne - (xx + zz)) * py + (yz - wx) * pz,
            (xz - wy) * px + (yz + wx) * py + (kOne - (xx + yy)) * pz};
}

LQuaternion LQuaternion::Euler(LFloat x, LFloat y, LFloat z) {
    // Half angle in radians: (PI * degrees) / 360, each step truncating.
    auto half = [](LFloat degrees) { return LMath::PI * degrees / 360; };
    // The turn about z acts first, then x, then y. MatrixToEuler unpicks this same order, so the
    // two must change together.
    return AxisHalfTurn(half(y), 1) * AxisHalfTurn(half(x), 0) * AxisHalfTurn(half(z), 2);
}

LVector3 LQuaternion::eulerAngles() const {
    return MatrixToEuler(QuaternionToMatrix(*this)) * LMath::Rad2Deg;
}

LQuaternion LQuaternion::AngleAxis(LFloat angle, const LVector3& axis) {
    const LVector3 unit = axis.normalized();
    // With Deg2Rad at 0.017, 90 degrees become 1.530 and then 0.765 radian; Euler goes through PI
    // instead, so its quaternion for the same turn differs slightly.
    const LFloat half = LMath::Deg2Rad * angle * kHalf;
    LFloat s, c;
    LMath::SinCos(s, c, half);
    const LVector3 v = unit * s;
    return {v.x(), v.y(), v.z(), c};
}

void LQuaternion::ToAngleAxis(LFloat& angle, LVector3& axis) const {
    angle = LMath::Acos(w) * 2;
    // Without a turn there is no axis to recover and the root below would be zero, so a fixed axis
    // is returned.
    if (angle == LFloat::zero) {
        axis = LVector3::right;
        return;
    }
    const LFloat root = LMath::Sqrt(kOne - w * w);
    // The root is the sine of the half angle. Its reciprocal as a raw is 1000000 / raw: 500 gives
    // 2000, which is 2.0.
    axis = LVector3(x, y, z) * LFloat(true, Wrap::Div(1000000, root._val));
    angle = angle * 180 / LMath::PI;
}

// Doubling after the truncation gives other last digits than the point operator: for raws (0, 0,
// 707, 707) zz is 499 and m00 is 1000 - 998 = 2, not 1.
LMatrix33 LQuaternion::QuaternionToMatrix(const LQuaternion& q) {
    // Products first, then the sums, doubled as whole numbers last.
    const LFloat xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const LFloat xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const LFloat wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const LVector3 column0{kOne - (yy + zz) * 2, (xy + wz) * 2, (xz - wy) * 2};
    const LVector3 column1{(xy - wz) * 2, kOne - (xx + zz) * 2, (yz + wx) * 2};
    const LVector3 column2{(xz + wy) * 2, (yz - wx) * 2, kOne - (xx + yy) * 2};
    return {column0, column1, column2};
}

LVector3 LQuaternion::MatrixToEuler(const LMatrix33& m) {
    const LFloat m00{true, m.m00}, m01{true, m.m01}, m02{true, m.m02};
    const LFloat m10{true, m.m10}, m11{true, m.m11}, m12{true, m.m12}, m22{true, m.m22};
    LVector3 rad;
    // At raw 1000 or -1000 x is a quarter turn and y and z act about one axis, so z becomes zero
    // and y takes the whole turn. Raws are whole, so < -999 starts at -1000 and mirrors the first
    // bound.
    if (m.m12 >= 1000) {
        rad = {-LMath::PIHalf, LMath::Atan2(-m01, m00), LFloat::zero};
    } else if (m.m12 < -999) {
        rad = {LMath::PIHalf, LMath::Atan2(m01, m00), LFloat::zero};
    } else {
        rad = {LMath::Asin(-m12), LMath::Atan2(m02, m22), LMath::Atan2(m10, m11)};
    }
    return {OneTurn(rad.x()), OneTurn(rad.y()), OneTurn(rad.z())};
}

LQuaternion LQuaternion::MatrixToQuaternion(const LMatrix33& m) {
    const LFloat m00{true, m.m00}, m01{true, m.m01}, m02{true, m.m02};
    const LFloat m10{true, m.m10}, m11{true, m.m11}, m12{true, m.m12};
    const LFloat m20{true, m.m20}, m21{true, m.m21}, m22{true, m.m22};
    // One component from the root, s = root / 2; the others are differences or sums times
    // 0.5 / root, each an LFloat product.
    LQuaternion q;
    // The root comes from a component large enough to divide by: w for a positive trace, otherwise
    // the one with the largest diagonal element. The identity has trace 3000, root 2000 and f 250,
    // so w is 1000.
    const LFloat trace = m00 + m11 + m22;
    if (trace > LFloat::zero) {
        const LFloat root = LMath::Sqrt(trace + kOne);
        const LFloat f = kHalf / root;
        q = {(m21 - m12) * f, (m02 - m20) * f, (m10 - m01) * f, root * kHalf};
    } else if (m00 >= m11 && m00 >= m22) {
        const LFloat root = LMath::Sqrt(kOne + m00 - m11 - m22);
        const LFloat f = kHalf / root;
        q = {root * kHalf, (m01 + m10) * f, (m02 + m20) * f, (m21 - m12) * f};
    } else if (m11 > m22) {
        const LFloat root = LMath::Sqrt(kOne + m11 - m00 - m22);
        const LFloat f = kHalf / root;
        q = {(m01 + m10) * f, root * kHalf, (m12 + m21) * f, (m02 - m20) * f};
    } else {
        const LFloat root = LMath::Sqrt(kOne + m22 - m00 - m11);
        const LFloat f = kHalf / root;
        q = {(m02 + m20) * f, (m12 + m21) * f, root * kHalf, (m10 - m01) * f};
    }
    return Normalised(q);
}

LMatrix33 LQuaternion::LookRotationToMatrix(const LVector3& view, const LVector3& up) {
    // up may have another length or lean towards view, since right is normalised and upward
    // computed afresh. view must not be zero nor up parallel to it, or a divisor here is zero.
    const LVector3 forward = view / view.magnitude();
    LVector3 right = LVector3::Cross(up, forward);
    right = right / right.magnitude();
    const LVector3 upward = LVector3::Cross(forward, right);
    return {right, upward, forward};
}

LQuaternion LQuaternion::LookRotation(const LVector3& forward, const LVector3& upwards) {
    return MatrixToQuaternion(LookRotationToMatrix(forward, upwards));
}

LQuaternion LQuaternion::FromToRotation(const LVector3&, const LVector3&) {
    throw std::out_of_range("Not Available!");
}

void LQuaternion::SetFromToRotation(const LVector3&, const LVector3&) {
    throw std::out_of_range("Not Available!");
}

LQuaternion LQuaternion::Lerp(const LQuaternion& a, const LQuaternion& b, LFloat t) {
    return LerpUnclamped(a, b, LMath::Clamp01(t));
}

LQuaternion LQuaternion::LerpUnclamped(const LQuaternion& a, const LQuaternion& b, LFloat t) {
    // Toward -b when the two point into opposite hemispheres.
    const LQuaternion target = Dot(a, b) < LFloat::zero ? LQuaternion{-b.x, -b.y, -b.z, -b.w} : b;
    auto lerp = [t](LFloat p, LFloat q) { return p + (q - p) * t; };
    return Normalised({lerp(a.x, target.x), lerp(a.y, target.y), lerp(a.z, target.z), lerp(a.w, target.w)});
}

LQuaternion LQuaternion::Slerp(const LQuaternion& a, const LQuaternion& b, LFloat t) {
    return SlerpUnclamped(a, b, LMath::Clamp01(t));
}

LQuaternion LQuaternion::SlerpUnclamped(const LQuaternion& q1, const LQuaternion& q2In, LFloat t) {
    LQuaternion q2 = q2In;
    LFloat dot = Dot(q1, q2);
    if (dot < LFloat::zero) {
        // The negated quaternion is the same rotation; flipping it together with dot takes the
        // shorter arc.
        q2 = {-q2.x, -q2.y, -q2.z, -q2.w};
        dot = -dot;
    }
    // theta would be zero here and its sine cannot be a divisor. Lerp clamps t, which the path
    // below does not.
    if (dot >= kOne) return Lerp(q1, q2, t);
    const LFloat theta = LMath::Acos(dot);
    const LFloat s1 = LMath::Sin(theta * (kOne - t));
    const LFloat s2 = LMath::Sin(theta * t);
    // 1 / sin(theta) as raws: 1000000 / sin.raw, so that the product below divides by 1000.
    const LFloat inverse{true, Wrap::Div(1000000, LMath::Sin(theta)._val)};
    auto blend = [&](LFloat a, LFloat b) { return (a * s1 + b * s2) * inverse; };
    return {blend(q1.x, q2.x), blend(q1.y, q2.y), blend(q1.z, q2.z), blend(q1.w, q2.w)};
}

LQuaternion LQuaternion::RotateTowards(const LQuaternion& from, const LQuaternion& to,
                                       LFloat maxDegreesDelta) {
    const LFloat angle = Angle(from, to);
    if (angle == LFloat::zero) return to;
    // 30 degrees allowed out of 90 give t = 333 as a raw. The cap at one prevents overshooting; a
    // negative delta is not capped and turns away from the target.
    return SlerpUnclamped(from, to, LMath::Min(kOne, maxDegreesDelta / angle));
}

bool LQuaternion::Equals(const std::any& obj) const {
    return *this == std::any_cast<const LQuaternion&>(obj);
}

std::string LQuaternion::ToString() const {
    return FloatText::Tuple({x.ToFloat(), y.ToFloat(), z.ToFloat(), w.ToFloat()}, ", ");
}

}  // namespace Corvane
