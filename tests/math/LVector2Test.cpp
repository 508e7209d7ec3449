/*
 * Compares the two-component fixed-point vector with results worked out on 128-bit integers, then
 * with tables of known values. Both routes build vectors straight from raw numbers, where 1000
 * stands for 1.0, so rounding and wrapping show to the last unit. The wide comparison draws its
 * inputs from the shared pair generator and takes its wrap and quotient rules from the Reference
 * helpers. The later tests pin rotation, normalising, hashing, type-erased equality and indexing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Reference.h"
#include "math/LMath.h"
#include "math/LVector2.h"

using namespace Corvane;
using Reference::i128;
using Reference::Quot;
using Reference::To32;

namespace Corvane {
// gtest finds this by argument-dependent lookup, so it has to sit in the vector's own namespace.
inline void PrintTo(const LVector2& v, std::ostream* os) { *os << "(" << v._x << ", " << v._y << ")"; }
}  // namespace Corvane

namespace {
// The leading true selects the raw constructor; without it the numbers are whole units, so
// LVector2(2, -3) equals V(2000, -3000).
LVector2 V(int32_t x, int32_t y) { return {true, x, y}; }
LFloat Raw(int32_t r) { return LFloat(true, r); }
}  // namespace

TEST(LVector2Reference, OperatorsMatchExactWideArithmetic) {
    const auto pairs = Reference::RawPairs(3000);
    // One pair supplies the x of both vectors and the next pair their y, so edge values meet
    // inside a component. The 529 edge pairs and 3000 random ones make 1764 vector pairs; the odd
    // last pair is left out.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto [ax, bx] = pairs[i];
        const auto [ay, by] = pairs[i + 1];
        const LVector2 a = V(ax, ay), b = V(bx, by);
        SCOPED_TRACE(testing::Message() << a.ToString() << " " << b.ToString());
        EXPECT_EQ(a + b, V(To32(i128(ax) + bx), To32(i128(ay) + by)));
        EXPECT_EQ(a - b, V(To32(i128(ax) - bx), To32(i128(ay) - by)));
        EXPECT_EQ(-a, V(To32(-i128(ax)), To32(-i128(ay))));
        // The product is cut to 32 bits before the division: raws 46341 and 46341 give 2147488281,
        // which wraps to -2147479015 and ends as -2147479.
        EXPECT_EQ(a * Raw(bx),
                  V(To32(i128(To32(i128(ax) * bx)) / 1000), To32(i128(To32(i128(ay) * bx)) / 1000)));
        EXPECT_EQ(Raw(bx) * a, a * Raw(bx));
        EXPECT_EQ(a * bx, V(To32(i128(ax) * bx), To32(i128(ay) * bx)));
        EXPECT_EQ(bx * a, a * bx);
        EXPECT_EQ(a / Raw(bx), V(To32(Quot(i128(ax) * 1000, bx)), To32(Quot(i128(ay) * 1000, bx))));
        // A divisor of 0 gives 0. INT_MIN / -1 is 2147483648 in wide arithmetic and wraps back to
        // INT_MIN.
        EXPECT_EQ(a / bx, V(To32(Quot(ax, bx)), To32(Quot(ay, bx))));
        // Dot and cross divide the wide sum first and reduce it to 32 bits last, the reverse of
        // the order in operator*.
        EXPECT_EQ(LVector2::Dot(a, b)._val, To32((i128(ax) * bx + i128(ay) * by) / 1000));
        EXPECT_EQ(LVector2::Cross(a, b)._val, To32((i128(ax) * by - i128(ay) * bx) / 1000));
        EXPECT_EQ(LMath::Dot(a, b), LVector2::Dot(a, b));
        EXPECT_EQ(LMath::Dot2D(a, b), LVector2::Dot(a, b));
        EXPECT_EQ(LMath::Cross2D(a, b), LVector2::Cross(a, b));
        const i128 sq = i128(ax) * ax + i128(ay) * ay;
        if (sq <= INT64_MAX) {  // the 64-bit sum is exact up to there
            EXPECT_EQ(a.rawSqrMagnitude(), int64_t(sq));
            EXPECT_EQ(a.sqrMagnitude()._val, To32(sq / 1000));
            // The root of the raw squares is already a raw length, so no division by 1000 follows:
            // (3000, 4000) sums to 25000000, a length of 5000 but a squared length of 25000.
            EXPECT_EQ(a.magnitude()._val, To32(i128(LMath::Sqrt64(uint64_t(sq)))));
        }
        // Difference, step and sum each wrap separately. From 1000 to 3000 with factor 500 the
        // result is 1000 + 500 * 2000 / 1000 = 2000. The factor is not clamped to 0..1.
        auto lerp = [bx](int32_t p, int32_t q) {
            return To32(i128(p) + To32(i128(bx) * To32(i128(q) - p) / 1000));
        };
        EXPECT_EQ(LVector2::Lerp(a, b, Raw(bx)), V(lerp(ax, bx), lerp(ay, by)));
        EXPECT_EQ(LMath::Lerp(a, b, Raw(bx)), LVector2::Lerp(a, b, Raw(bx)));
        EXPECT_EQ(LVector2::Min(a, b), V(std::min(ax, bx), std::min(ay, by)));
        EXPECT_EQ(LVector2::Max(a, b), V(std::max(ax, bx), std::max(ay, by)));
    }
}

TEST(LVector2, WorkedExamples) {
    struct Case {
        const char* what;
        LVector2 got, want;
    };
    // These methods change the object they are called on, so they run before the table takes the
    // results.
    LVector2 inPlace = V(3000, 4000);
    inPlace.Normalize();
    LVector2 grown = V(1, 2);
    grown.Max(V(5, -5));
    LVector2 shrunk = V(1, 2);
    shrunk.Min(V(5, -5));
    LFloat s, c;
    // 90 degrees become 90000 * 17 / 1000 = 1530 raw radians, 17 being the raw of Deg2Rad.
    LMath::SinCos(s, c, Raw(1530));
    // Quarter turns go clockwise, (1000, 0) to (0, -1000), while positive degrees go the other
    // way. For raw (1, 1) the x100 step finds the root 141, and 100000 / 141 gives 709.
    const Case cases[] = {
        {"Rotate by 2 quarter turns", LVector2::Rotate(V(1000, 0), LVector2::ROTATE_CW_180), V(-1000, 0)},
        {"Rotate by 1 quarter turn", LVector2::Rotate(V(1000, 0), LVector2::ROTATE_CW_90), V(0, -1000)},
        {"Rotate by 3 quarter turns", LVector2::Rotate(V(1000, 0), LVector2::ROTATE_CW_270), V(0, 1000)},
        {"Rotate by 4 is a full turn", LVector2::Rotate(V(1000, 0), LVector2::ROTATE_CW_360), V(1000, 0)},
        {"Rotate by 5 is one quarter", LVector2::Rotate(V(1000, 0), 5), LVector2::Rotate(V(1000, 0), 1)},
        {"Rotate 90 degrees uses 1.53 rad", V(1000, 0).Rotate(LFloat(90)), V(c._val, s._val)},
        {"Rotate 0 degrees", V(1234, -567).Rotate(LFloat::zero), V(1234, -567)},
        {"normalized (3000, 4000)", V(3000, 4000).normalized(), V(600, 800)},
        {"Normalize in place", inPlace, V(600, 800)},
        {"normalized raw (1, 1) by the x100 method", V(1, 1).normalized(), V(709, 709)},
        {"normalized zero", LVector2::zero.normalized(), LVector2::zero},
        // The x100 step's last exact components: the root passes 2^31 and stays exact.
        {"normalized at the range's end", V(21474836, -21474836).normalized(), V(707, -707)},
        {"whole-number constructor", LVector2(2, -3), V(2000, -3000)},
        {"LFloat constructor", LVector2(Raw(2), Raw(-3)), V(2, -3)},
        {"from LVector3 drops z", LVector2(LVector3(true, 1, 2, 3)), V(1, 2)},
        {"Max in place", grown, V(5, 2)},
        {"Min in place", shrunk, V(1, -5)},
        {"divide by 0", V(5, 5) / 0, LVector2::zero},
        {"divide by LFloat 0", V(5, 5) / LFloat::zero, LVector2::zero},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    EXPECT_EQ(c._val, 41);  // cos 1.53, where a true quarter turn would give 0
    // Counts above 4 wrap round, as the row for 5 shows, but a negative count is refused.
    EXPECT_THROW(LVector2::Rotate(V(1000, 0), -1), std::out_of_range);
    EXPECT_EQ(LVector3(V(1, 2)), LVector3(true, 1, 2, 0));
    // ToInt3 puts the second component in z, unlike the LVector3 constructor, which keeps it in y.
    EXPECT_EQ(V(1, 2).ToInt3(), LVector3(true, 1, 0, 2));
}

TEST(LVector2, ObjectContractAndIndexer) {
    EXPECT_EQ(V(1, 2).GetHashCode(), 49157 + 2 * 98317);
    // The sum 14747400000 exceeds 32 bits and wraps to 1862498112.
    EXPECT_EQ(V(100000, 100000).GetHashCode(), To32(i128(100000) * 49157 + i128(100000) * 98317));
    EXPECT_TRUE(V(1, 2).Equals(std::any(V(1, 2))));
    EXPECT_FALSE(V(1, 2).Equals(std::any(V(2, 1))));
    // An empty any compares unequal, whereas one holding another type throws.
    EXPECT_FALSE(V(1, 2).Equals(std::any()));
    EXPECT_THROW(V(1, 2).Equals(std::any(LVector3(true, 1, 2, 0))), std::bad_any_cast);
    EXPECT_EQ(V(1500, -10).ToString(), "(1.5,-0.01)");
    // 1500 times 0.001f in single precision is 1.5000001; dividing by 1000 would give exactly 1.5.
    EXPECT_EQ(V(1500, 3).ToEditor(), (FloatVector2{1.5000001f, 0.003f}));
    LVector2 v = V(7, 8);
    EXPECT_EQ(v[0]._val, 7);
    EXPECT_EQ(v[1]._val, 8);
    v.Set(0, Raw(70));
    v.y(Raw(80));
    EXPECT_EQ(v, V(70, 80));
    try {
        (void)v[2];
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector idx invalid2");
    }
    EXPECT_THROW(v.Set(-1, LFloat::one), std::out_of_range);
    EXPECT_EQ(LVector2::up, V(0, 1000));
    EXPECT_EQ(LVector2::left, V(-1000, 0));
    EXPECT_EQ(LVector2::half, V(500, 500));
}
