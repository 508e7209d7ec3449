#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "Reference.h"
#include "math/LMath.h"
#include "math/LQuaternion.h"

using namespace Corvane;
using Reference::i128;
using Reference::To32;

namespace Corvane {
inline void PrintTo(const LQuaternion& q, std::ostream* os) {
    *os << "(" << q.x._val << ", " << q.y._val << ", " << q.z._val << ", " << q.w._val << ")";
}
inline void PrintTo(const LVector3& v, std::ostream* os) {
    *os << "(" << v._x << ", " << v._y << ", " << v._z << ")";
}
}  // namespace Corvane

namespace {
LFloat Raw(int32_t r) { return LFloat(true, r); }
LVector3 V(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }
// Quaternions from raws, unscaled.
LQuaternion Q(int32_t x, int32_t y, int32_t z, int32_t w) { return {x, y, z, w}; }

// The LFloat product in wide arithmetic: 128-bit product, / 1000 toward zero, low 32 bits.
int32_t P(int32_t a, int32_t b) { return To32(i128(a) * b / 1000); }

int32_t MaxDiff(const LQuaternion& a, const LQuaternion& b) {
    // q and -q are the same rotation.
    const int sign = LQuaternion::Dot(a, b) < LFloat::zero ? -1 : 1;
    int32_t worst = 0;
    for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a[k]._val - sign * b[k]._val));
    return worst;
}

LQuaternion RandomEuler(std::mt19937& gen, bool awayFromGimbal) {
    // x within 60 degrees of level keeps clear of the pole, where the 3-decimal arc sine is coarse.
    const int32_t x = awayFromGimbal ? int32_t(gen() % 121) - 60 : int32_t(gen() % 360);
    return LQuaternion::Euler(LFloat(x), LFloat(int32_t(gen() % 360)), LFloat(int32_t(gen() % 360)));
}
}  // namespace

TEST(LQuaternionReference, ProductsMatchExactWideArithmetic) {
    std::mt19937 gen(4);
    auto raw = [&gen] { return gen() % 4 == 0 ? int32_t(gen()) : int32_t(gen() % 2001) - 1000; };
    for (int i = 0; i < 4000; ++i) {
        const LQuaternion q = Q(raw(), raw(), raw(), raw()), r = Q(raw(), raw(), raw(), raw());
        const int32_t qx = q.x._val, qy = q.y._val, qz = q.z._val, qw = q.w._val;
        const int32_t rx = r.x._val, ry = r.y._val, rz = r.z._val, rw = r.w._val;
        const LQuaternion h = q * r;
        EXPECT_EQ(h.x._val, To32(i128(P(qw, rx)) + P(qx, rw) + P(qy, rz) - P(qz, ry)));
        EXPECT_EQ(h.y._val, To32(i128(P(qw, ry)) + P(qy, rw) + P(qz, rx) - P(qx, rz)));
        EXPECT_EQ(h.z._val, To32(i128(P(qw, rz)) + P(qz, rw) + P(qx, ry) - P(qy, rx)));
        EXPECT_EQ(h.w._val, To32(i128(P(qw, rw)) - P(qx, rx) - P(qy, ry) - P(qz, rz)));
        EXPECT_EQ(LQuaternion::Dot(q, r)._val, To32(i128(P(qx, rx)) + P(qy, ry) + P(qz, rz) + P(qw, rw)));
    }
}

TEST(LQuaternion, WorkedExamples) {
    EXPECT_EQ(LQuaternion::identity, Q(0, 0, 0, 1000));
    EXPECT_EQ(LQuaternion::identity.w._val, 1000);
    EXPECT_EQ(LQuaternion(LFloat(0), LFloat(0), LFloat(0), LFloat(1)), LQuaternion::identity);
    EXPECT_NE(LQuaternion(0, 0, 0, 1), LQuaternion::identity);  // integers are raws, unscaled
    EXPECT_EQ(LQuaternion::Angle(LQuaternion::identity, LQuaternion::identity)._val, 0);
    // Half of 90 degrees is raw 785, and the quaternion holds its table sine and cosine.
    EXPECT_EQ(LQuaternion::Euler(LFloat::zero, LFloat(90), LFloat::zero),
              LQuaternion(LFloat::zero, LMath::Sin(Raw(785)), LFloat::zero, LMath::Cos(Raw(785))));
    // AngleAxis converts with 0.017 per degree: 90 degrees is 1.53 radians, half of it 0.765.
    EXPECT_EQ(LQuaternion::AngleAxis(LFloat(90), V(0, 5000, 0)),
              LQuaternion(LFloat::zero, LMath::Sin(Raw(765)), LFloat::zero, LMath::Cos(Raw(765))));
    // A long axis (its normalising root passes 2^31) gives the same quaternion.
    EXPECT_EQ(LQuaternion::AngleAxis(LFloat(90), V(0, 20000000, 0)),
              LQuaternion::AngleAxis(LFloat(90), V(0, 5000, 0)));
    // Inverse negates the vector part without normalising.
    EXPECT_EQ(LQuaternion::Inverse(Q(1, 2, 3, 4)), Q(-1, -2, -3, 4));
    EXPECT_THROW(LQuaternion::FromToRotation(LVector3::up, LVector3::right), std::out_of_range);
    LQuaternion q = LQuaternion::identity;
    try {
        q.SetFromToRotation(LVector3::up, LVector3::right);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Not Available!");
    }
    LFloat angle;
    LVector3 axis;
    LQuaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle._val, 0);
    EXPECT_EQ(axis, LVector3::right);
}

// The order of intermediate products and divisions is a choice recorded in docs/DECISIONS.md;
// these values pin it, so a reordering shows here.
TEST(LQuaternion, IntermediateOrderIsPinned) {
    const LQuaternion e = LQuaternion::Euler(LFloat(30), LFloat(45), LFloat(60));
    struct Case {
        const char* what;
        LQuaternion got, want;
    };
    const LQuaternion quarterUp = LQuaternion::AngleAxis(LFloat(90), LVector3::up);
    const Case cases[] = {
        {"Euler (30, 45, 60)", e, Q(388, 201, 360, 821)},
        {"Euler (0, 90, 0)", LQuaternion::Euler(LFloat::zero, LFloat(90), LFloat::zero), Q(0, 706, 0, 708)},
        {"AngleAxis (90, up)", quarterUp, Q(0, 691, 0, 722)},
        {"Hamilton product", e * quarterUp, Q(32, 712, 527, 454)},
        {"Slerp halfway", LQuaternion::Slerp(LQuaternion::identity, e, LFloat::half), Q(203, 105, 187, 954)},
        {"Lerp halfway", LQuaternion::Lerp(LQuaternion::identity, e, LFloat::half), Q(203, 105, 189, 956)},
        {"LookRotation (1, 0, 1)", LQuaternion::LookRotation(V(1000, 0, 1000)), Q(0, 382, 0, 925)},
        {"matrix and back", LQuaternion::MatrixToQuaternion(LQuaternion::QuaternionToMatrix(e)),
         Q(386, 199, 358, 828)},
        {"RotateTowards by 10 degrees", LQuaternion::RotateTowards(LQuaternion::identity, e, LFloat(10)),
         Q(56, 29, 52, 991)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_EQ(e * V(1000, 2000, 3000), V(1616, 147, 3368));
    EXPECT_EQ(e.eulerAngles(), V(29331, 44283, 59407));
    const LMatrix33 m = LQuaternion::QuaternionToMatrix(e);
    EXPECT_EQ(m, LMatrix33(V(662, 744, -52), V(-436, 442, 780), V(608, -492, 620)));
    LFloat angle;
    LVector3 axis;
    e.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle._val, 69662);
    EXPECT_EQ(axis, V(680, 352, 631));
    EXPECT_EQ(LQuaternion::Angle(LQuaternion::identity, e)._val, 69662);
}

TEST(LQuaternion, InterpolationEnds) {
    const LQuaternion e = LQuaternion::Euler(LFloat(10), LFloat(20), LFloat(30));
    const LQuaternion unit = LQuaternion::LerpUnclamped(e, e, LFloat::zero);
    // t is clamped to 0..1, and a negative dot takes the short way round.
    EXPECT_EQ(LQuaternion::Lerp(LQuaternion::identity, unit, LFloat(5)),
              LQuaternion::Lerp(LQuaternion::identity, unit, LFloat::one));
    EXPECT_EQ(LQuaternion::Slerp(LQuaternion::identity, unit, LFloat(-1)),
              LQuaternion::Slerp(LQuaternion::identity, unit, LFloat::zero));
    const LQuaternion flipped{-unit.x, -unit.y, -unit.z, -unit.w};
    EXPECT_LE(MaxDiff(LQuaternion::Slerp(LQuaternion::identity, flipped, LFloat::one), unit), 3);
    EXPECT_LE(MaxDiff(LQuaternion::Lerp(LQuaternion::identity, flipped, LFloat::one), unit), 3);
    // Equal rotations: RotateTowards gives the target.
    EXPECT_EQ(LQuaternion::RotateTowards(unit, unit, LFloat(5)), unit);
    // A zero quaternion normalises to zero instead of dividing by zero.
    EXPECT_EQ(LQuaternion::LerpUnclamped(Q(0, 0, 0, 0), Q(0, 0, 0, 0), LFloat::half), Q(0, 0, 0, 0));
}

// Round trips hold to the precision of three decimals with truncating products: 1.6 % of the
// point's length for a unit quaternion and 4.5 % for an Euler one, whose length drifts from 1.
TEST(LQuaternion, RoundTripsWithinPrecision) {
    std::mt19937 gen(5);
    for (int i = 0; i < 3000; ++i) {
        const LQuaternion q = RandomEuler(gen, i % 2 == 0);
        const LQuaternion unit = LQuaternion::LerpUnclamped(q, q, LFloat::zero);
        const LVector3 p(true, int32_t(gen() % 10001) - 5000, int32_t(gen() % 10001) - 5000,
                         int32_t(gen() % 10001) - 5000);
        const int32_t len = p.magnitude()._val;
        auto expectNear = [&](const LVector3& got, int32_t permille) {
            const int32_t tolerance = len * permille / 1000 + 2;
            EXPECT_LE(std::abs(got._x - p._x), tolerance) << got.ToString() << " " << p.ToString();
            EXPECT_LE(std::abs(got._y - p._y), tolerance);
            EXPECT_LE(std::abs(got._z - p._z), tolerance);
        };
        expectNear(LQuaternion::Inverse(unit) * (unit * p), 20);
        expectNear(LQuaternion::Inverse(q) * (q * p), 50);
        // A rotation matrix times its transpose is the identity.
        const LMatrix33 m = LQuaternion::QuaternionToMatrix(unit);
        const LMatrix33 product = m * LMatrix33(m.GetRow(0), m.GetRow(1), m.GetRow(2));
        for (int k = 0; k < 9; ++k)
            EXPECT_LE(std::abs(product[k]._val - LMatrix33::identity[k]._val), 20) << k;
        EXPECT_LE(MaxDiff(LQuaternion::MatrixToQuaternion(m), unit), 10);
        if (i % 2 == 0) {
            EXPECT_LE(MaxDiff(LQuaternion::Euler(q.eulerAngles()), q), 40);
        }
        // q times its inverse is the identity, up to the length of q.
        EXPECT_LE(MaxDiff(unit * LQuaternion::Inverse(unit), LQuaternion::identity), 8);
    }
}

TEST(LQuaternion, ObjectContract) {
    const LQuaternion q = Q(1500, -2, 7, 1000);
    EXPECT_EQ(q.GetHashCode(), 1500 ^ (-2 * 4) ^ (7 >> 2) ^ (1000 >> 1));
    EXPECT_EQ(q.ToString(), "(1.5, -0.002, 0.007, 1)");
    EXPECT_TRUE(q.Equals(std::any(q)));
    EXPECT_FALSE(q.Equals(std::any(LQuaternion::identity)));
    EXPECT_THROW(q.Equals(std::any(LVector3::up)), std::bad_any_cast);
    EXPECT_THROW(q.Equals(std::any()), std::bad_any_cast);
    LQuaternion r;
    r.Set(Raw(1), Raw(2), Raw(3), Raw(4));
    EXPECT_EQ(r, Q(1, 2, 3, 4));
    r.Set(3, Raw(40));
    EXPECT_EQ(r[3]._val, 40);
    EXPECT_EQ(r[0]._val, 1);
    for (int32_t bad : {-1, 4}) {
        try {
            (void)r[bad];
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Invalid LQuaternion index!");
        }
        EXPECT_THROW(r.Set(bad, LFloat::one), std::out_of_range);
    }
    r.eulerAngles(V(0, 90000, 0));
    EXPECT_EQ(r, LQuaternion::Euler(LFloat::zero, LFloat(90), LFloat::zero));
    r.SetLookRotation(LVector3::forward);
    EXPECT_LE(MaxDiff(r, LQuaternion::identity), 1);
}

TEST(LQuaternion, MatrixToEulerPoles) {
    // At the poles x is fixed to -+ PIHalf and z to 0; angles come back in 0..PI2.
    LMatrix33 down = LMatrix33::identity;
    down.m12 = 1000;
    down.m01 = 500;
    EXPECT_EQ(LQuaternion::MatrixToEuler(down),
              V(LMath::PI2._val - 1571, LMath::PI2._val + LMath::Atan2(Raw(-500), Raw(1000))._val, 0));
    LMatrix33 up = LMatrix33::identity;
    up.m12 = -1000;
    up.m01 = 500;
    EXPECT_EQ(LQuaternion::MatrixToEuler(up), V(1571, LMath::Atan2(Raw(500), Raw(1000))._val, 0));
    EXPECT_EQ(LQuaternion::MatrixToEuler(LMatrix33::identity), V(0, 0, 0));
}
