/*
 * Checks the three-component fixed-point vector at three levels: its operators against 128-bit
 * arithmetic, its two normalising methods against a wide replay of their own steps, and named
 * cases against literal raws. The replay keeps to input ranges in which the methods' intermediate
 * values fit, while a few named cases step outside to pin the wrapped results. Normalising matters
 * beyond its own tests, because the angle, RotateY and MoveTowards results inherit its truncation.
 * The last test covers the LMath helpers that move and transform points.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "Reference.h"
#include "math/LMath.h"
#include "math/LVector3.h"

using namespace Corvane;
using Reference::i128;
using Reference::Quot;
using Reference::To32;

namespace Corvane {
inline void PrintTo(const LVector3& v, std::ostream* os) {
    *os << "(" << v._x << ", " << v._y << ", " << v._z << ")";
}
}  // namespace Corvane

namespace {
LVector3 V(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }
LFloat Raw(int32_t r) { return LFloat(true, r); }

// Integer root, rounded down, taken from LMath::Sqrt64. The tests therefore check what is done
// with the root, not the root itself. The sum must be below 2^64, or the cast would drop its upper
// bits; callers guard or assert this first.
i128 ExactRoot(i128 s) {
    if (s <= 0) return 0;
    i128 r = LMath::Sqrt64(uint64_t(s));
    return r;
}
}  // namespace

TEST(LVector3Reference, OperatorsMatchExactWideArithmetic) {
    const auto pairs = Reference::RawPairs(3000);
    // Three consecutive pairs give the x, y and z of both vectors. The 3529 generated pairs make
    // 1176 cases, and one pair is left over.
    for (size_t i = 0; i + 2 < pairs.size(); i += 3) {
        const auto [ax, bx] = pairs[i];
        const auto [ay, by] = pairs[i + 1];
        const auto [az, bz] = pairs[i + 2];
        const LVector3 a = V(ax, ay, az), b = V(bx, by, bz);
        SCOPED_TRACE(testing::Message() << a.ToString() << " " << b.ToString());
        EXPECT_EQ(a + b, V(To32(i128(ax) + bx), To32(i128(ay) + by), To32(i128(az) + bz)));
        EXPECT_EQ(a - b, V(To32(i128(ax) - bx), To32(i128(ay) - by), To32(i128(az) - bz)));
        EXPECT_EQ(-a, V(To32(-i128(ax)), To32(-i128(ay)), To32(-i128(az))));
        const LFloat f = Raw(bx);
        // Wraps before it divides: 20000 * 200000 is 4000000000, which becomes -294967296 in 32
        // bits and then -294967.
        auto scaled = [bx](int32_t c) { return To32(To32(i128(c) * bx) / 1000); };
        EXPECT_EQ(a * f, V(scaled(ax), scaled(ay), scaled(az)));
        EXPECT_EQ(f * a, a * f);
        // Here the numerator stays wide and only the quotient wraps: 1000 / 3.0 is 1000 * 1000 /
        // 3000 = 333. A zero divisor gives 0 in each component.
        auto divided = [bx](int32_t c) { return To32(Quot(i128(c) * 1000, bx)); };
        EXPECT_EQ(a / f, V(divided(ax), divided(ay), divided(az)));
        // The component-wise product follows the scalar rule, one wrap before the division, with a
        // separate factor for each axis.
        EXPECT_EQ(a * b, V(To32(To32(i128(ax) * bx) / 1000), To32(To32(i128(ay) * by) / 1000),
                           To32(To32(i128(az) * bz) / 1000)));
        // Dot and cross products in 64 bits; inside the battle range they are exact.
        const i128 dot = i128(ax) * bx + i128(ay) * by + i128(az) * bz;
        // Three products of up to 2^62 each can pass the 64-bit range, so larger sums are skipped.
        if (dot <= INT64_MAX && dot >= INT64_MIN) {
            EXPECT_EQ(LVector3::Dot(a, b)._val, To32(dot / 1000));
        }
        // No guard is needed for the cross product. Each component is the difference of two 32-bit
        // products, at most 2^62 + 2^62 - 2^31 in size, which stays below 2^63.
        const LVector3 cross = LVector3::Cross(a, b);
        EXPECT_EQ(cross._x, To32((i128(ay) * bz - i128(az) * by) / 1000));
        EXPECT_EQ(cross._y, To32((i128(az) * bx - i128(ax) * bz) / 1000));
        EXPECT_EQ(cross._z, To32((i128(ax) * by - i128(ay) * bx) / 1000));
        EXPECT_EQ(LMath::Dot(a, b), LVector3::Dot(a, b));
        EXPECT_EQ(LMath::Cross(a, b), cross);
        // The difference wraps before it is scaled: from INT_MIN to INT_MAX it is 2^32 - 1, which
        // becomes -1, so a factor of 500 adds -500 / 1000 = 0 and the result stays at INT_MIN.
        auto lerp = [bx](int32_t p, int32_t q) {
            return To32(i128(p) + To32(i128(bx) * To32(i128(q) - p) / 1000));
        };
        EXPECT_EQ(LVector3::Lerp(a, b, f), V(lerp(ax, bx), lerp(ay, by), lerp(az, bz)));
        EXPECT_EQ(LMath::Lerp(a, b, f), LVector3::Lerp(a, b, f));
        const i128 sq = i128(ax) * ax + i128(ay) * ay + i128(az) * az;
        if (sq <= INT64_MAX) {
            EXPECT_EQ(a.sqrMagnitude()._val, To32(sq / 1000));
            EXPECT_EQ(a.magnitude()._val, To32(ExactRoot(sq)));
            // Compared with the library's own magnitude of a - b, not with a wide root, since the
            // guard above bounds the squares of a and not those of the difference.
            EXPECT_EQ(LVector3::Distance(a, b), (a - b).magnitude());
        }
        EXPECT_EQ(a.abs(), V(LMath::Abs(ax), LMath::Abs(ay), LMath::Abs(az)));
    }
}

namespace {

// The documented exact ranges: normalized while every component lies within +-19372660 (the
// sum of the squares of 128 x each below 2^64), Normalize within +-21474836 (its x100 step).
constexpr int32_t kNormalizedRange = 19372660;
// 21474836 * 100 is 2147483600 and still fits in 32 bits; one more unit gives 2147483700, which
// does not.
constexpr int32_t kNormalizeRange = 21474836;

// Components drawn over the whole range, a third of them on or next to its ends.
std::vector<LVector3> RangeVectors(int32_t range, uint32_t seed) {
    std::mt19937 gen(seed);
    // Three of the six outcomes lie at an end or up to 999 below the upper one. The others mix
    // ordinary sizes with an even spread over the range.
    auto c = [&gen, range]() -> int32_t {
        switch (gen() % 6) {
            case 0:
                return range;
            case 1:
                return -range;
            case 2:
                return range - int32_t(gen() % 1000);
            case 3:
                return int32_t(gen() % 4000001) - 2000000;  // the battle's range
            default:
                // The remainder runs from 0 to 2 * range, so subtracting range reaches both ends.
                // The cast to a signed type has to come before the subtraction for negative
                // results.
                return int32_t(gen() % (2 * uint32_t(range) + 1)) - range;
        }
    };
    // The fixed corners come first: all components at full size give the largest sum of squares,
    // and the last vector puts the whole length on one axis.
    std::vector<LVector3> out = {V(range, range, range), V(-range, range, -range), V(range, 0, 0)};
    // Every third vector has z = 0, so flat vectors are covered as well.
    for (int i = 0; i < 3000; ++i) out.push_back(V(c(), c(), i % 3 == 0 ? 0 : c()));
    return out;
}

}  // namespace

TEST(LVector3Reference, NormalizedFollowsItsMethodOverTheDocumentedRange) {
    for (const LVector3& v : RangeVectors(kNormalizedRange, 99)) {
        SCOPED_TRACE(v.ToString());
        // The method scales each component by 128, hence 128 * 128 = 16384 on the squares and 128
        // * 1000 in the quotient below. Raw (1, 1, 1) gives 49152, root 221, and 128000 / 221 =
        // 579.
        const i128 s128 = i128(v._x) * v._x * 16384 + i128(v._y) * v._y * 16384 + i128(v._z) * v._z * 16384;
        // The range constant comes from this bound: 2^32 / sqrt(3) / 128 is about 19372660.3, so
        // 19372660 is the largest component that keeps three equal squares below 2^64.
        ASSERT_LT(s128, i128(1) << 64);
        const i128 r128 = ExactRoot(s128);
        const LVector3 n = v.normalized();
        // Only the zero vector gets here, since a single raw 1 already has the root 128.
        if (r128 == 0) {
            EXPECT_EQ(n, LVector3::zero);
        } else {
            EXPECT_EQ(n, V(To32(i128(v._x) * 128000 / r128), To32(i128(v._y) * 128000 / r128),
                           To32(i128(v._z) * 128000 / r128)));
        }
    }
}

TEST(LVector3Reference, NormalizeFollowsItsMethodOverTheDocumentedRange) {
    std::mt19937 gen(7);
    for (const LVector3& v : RangeVectors(kNormalizeRange, 100)) {
        SCOPED_TRACE(v.ToString());
        // Target lengths run from 0 to 4.999, so shrinking to nothing is covered too.
        const LFloat newMagn = Raw(int32_t(gen() % 5000));
        LVector3 m = v;
        const LVector3 returned = m.Normalize(newMagn);
        // Normalize changes the object and also returns the result; both have to agree.
        EXPECT_EQ(returned, m);
        const i128 c100x = i128(v._x) * 100, c100y = i128(v._y) * 100, c100z = i128(v._z) * 100;
        const i128 s = c100x * c100x + c100y * c100y + c100z * c100z;
        ASSERT_LT(s, i128(1) << 64);
        const i128 r100 = ExactRoot(s);
        // A zero vector keeps its value, which avoids a division by zero whatever length is asked
        // for.
        if (r100 == 0) {
            EXPECT_EQ(m, v);
        } else {
            // Multiplying before dividing keeps the precision: (3000, 4000, 0) at length 2.0 has
            // root 500000, and 2000 * 300000 / 500000 = 1200, with 1600 for y.
            EXPECT_EQ(m, V(To32(newMagn._val * c100x / r100), To32(newMagn._val * c100y / r100),
                           To32(newMagn._val * c100z / r100)));
        }
    }
}

// Long vectors keep their unit direction: the root of the sum of squares passes 2^31 here.
TEST(LVector3, LongVectorsNormaliseToTheirDirection) {
    struct Case {
        const char* what;
        LVector3 got, want;
    };
    const int32_t big = 13000000, edge = kNormalizeRange;
    // One vector has all three components at the limit, the other mixes signs and a zero.
    LVector3 longest = V(edge, edge, edge), negative = V(-edge, 0, edge);
    longest.Normalize();
    negative.Normalize(LFloat(2));
    // Truncation goes toward zero on both sides: 1000 / sqrt(3) is 577.35 and gives 577, while
    // 2000 / sqrt(2) is 1414.2 and gives 1414 or -1414. RotateY depends on the direction alone, so
    // the long vector must match the short one.
    const Case cases[] = {
        {"normalized (13e6, 13e6, 13e6)", V(big, big, big).normalized(), V(577, 577, 577)},
        {"normalized at the range's end", V(-kNormalizedRange, 0, 0).normalized(), V(-1000, 0, 0)},
        {"Normalize at the range's end", longest, V(577, 577, 577)},
        {"Normalize (2.0) at the range's end", negative, V(-1414, 0, 1414)},
        {"RotateY of a long vector", V(big, 0, big).RotateY(LFloat::zero),
         V(1000, 0, 1000).RotateY(LFloat::zero)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // 45 degrees come out as 45.142 because the arc cosine is read from a table: 788 raw radians *
    // 57288 / 1000 = 45142.
    EXPECT_EQ(LVector3::Angle(V(big, 0, 0), V(big, 0, big))._val, 45142);
    EXPECT_EQ(LVector3::Angle(V(big, big, big), V(big, big, big)),
              LVector3::Angle(V(1000, 1000, 1000), V(1000, 1000, 1000)));
}

TEST(LVector3, WorkedExamples) {
    struct Case {
        const char* what;
        LVector3 got, want;
    };
    LVector3 twice = V(3000, 4000, 0);
    twice.Normalize(LFloat(2));
    LVector3 unchanged = LVector3::zero;
    unchanged.Normalize();
    // 30000000 * 100 wraps to -1294967296, so the unit vector points the opposite way.
    LVector3 big = V(30000000, 0, 0);  // beyond +-21474836 the x100 step wraps
    big.Normalize();
    // For raw (1, 1, 1) the two methods differ by one: 128000 / 221 is 579, but 100000 / 173 is
    // 578. The RotateY rows fit x' = x sin + z cos and z' = z sin - x cos, with y set to 0, so an
    // angle of 0 does not leave the vector as it was.
    const Case cases[] = {
        {"normalized (3000, 4000, 0)", V(3000, 4000, 0).normalized(), V(600, 800, 0)},
        {"Normalize (2.0)", twice, V(1200, 1600, 0)},
        {"Normalize of zero leaves it", unchanged, LVector3::zero},
        {"Normalize wraps its x100 step", big, V(-1000, 0, 0)},
        {"normalized raw (1, 1, 1)", V(1, 1, 1).normalized(), V(579, 579, 579)},
        {"static Normalize raw (1, 1, 1)", LVector3::Normalize(V(1, 1, 1)), V(578, 578, 578)},
        {"normalized raw (1, 0, 0)", V(1, 0, 0).normalized(), V(1000, 0, 0)},
        {"normalized (100000, 1, 0)", V(100000, 1, 0).normalized(), V(1000, 0, 0)},
        {"normalized (-7, 3, 0)", V(-7, 3, 0).normalized(), V(-919, 394, 0)},
        {"normalized zero", LVector3::zero.normalized(), LVector3::zero},
        {"product wraps in 32 bits", V(20000, 0, 0) * LFloat(200), V(-294967, 0, 0)},
        {"product truncates toward zero", V(1500, -3, 0) * LFloat::half, V(750, -1, 0)},
        {"divide by 3.0", V(1000, 0, 0) / LFloat(3), V(333, 0, 0)},
        {"divide by zero", V(1000, -5, 7) / LFloat::zero, LVector3::zero},
        {"whole-number constructor", LVector3(1, -2, 3), V(1000, -2000, 3000)},
        {"LFloat constructor", LVector3(Raw(1), Raw(2), Raw(3)), V(1, 2, 3)},
        {"64-bit raws keep the low 32 bits", LVector3(true, int64_t(0x100000001LL), int64_t(-1), int64_t(2)),
         V(1, -1, 2)},
        {"RotateY (1000, 0, 0) by 0", V(1000, 0, 0).RotateY(LFloat::zero), V(0, 0, -1000)},
        {"RotateY by 90", V(1000, 0, 0).RotateY(LFloat(90)), V(1000, 0, -1)},
        {"RotateY by 180", V(1000, 0, 0).RotateY(LFloat(180)), V(1, 0, 1000)},
        {"RotateY by 45", V(1000, 0, 0).RotateY(LFloat(45)), V(706, 0, -708)},
        {"RotateY by -90", V(1000, 0, 0).RotateY(LFloat(-90)), V(-1000, 0, -1)},
        {"RotateY (0, 0, 1000) by 0", V(0, 0, 1000).RotateY(LFloat::zero), V(1000, 0, 0)},
        {"RotateY ignores y", V(1000, 5000, 0).RotateY(LFloat::zero), V(0, 0, -1000)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_EQ(V(3000, 4000, 0).magnitude()._val, 5000);
    // The raw products add up to 32000000, and one division by 1000 returns to the raw scale.
    EXPECT_EQ(LVector3::Dot(V(1000, 2000, 3000), V(4000, 5000, 6000))._val, 32000);
    EXPECT_EQ(LVector3::SqrMagnitude(V(3000, 4000, 0))._val, 25000);
}

TEST(LVector3, AngleInDegrees) {
    // Each angle is a truncated arc cosine times 57288 / 1000: 1570 gives 89942 and 3141 gives
    // 179941. A vector need not be at 0 to itself: (1000, 1000, 0) normalises to (707, 707, 0),
    // whose dot is 999, and the arc cosine 62 gives 3551. (600, 800, 0) has a dot of exactly 1000,
    // hence 0.
    const Reference::RawCase cases[] = {
        {"perpendicular", LVector3::Angle(V(1000, 0, 0), V(0, 1000, 0)), 89942},
        {"parallel", LVector3::Angle(V(1000, 0, 0), V(5000, 0, 0)), 0},
        {"diagonal with itself, dot 999", LVector3::Angle(V(1000, 1000, 0), V(1000, 1000, 0)), 3551},
        {"(3000, 4000, 0) with itself", LVector3::Angle(V(3000, 4000, 0), V(3000, 4000, 0)), 0},
        {"opposite", LVector3::Angle(V(1000, 0, 0), V(-1000, 0, 0)), 179941},
        {"45 degrees", LVector3::Angle(V(1000, 0, 0), V(1000, 0, 1000)), 45142},
        {"AngleInt takes radians of the raw dot", LMath::AngleInt(V(1000, 0, 0), V(0, 1000, 0)), 1570},
    };
    Reference::ExpectRaws(cases);
}

TEST(LVector3, ObjectContract) {
    // Literal results, not a recomputed formula, so a change in how the components are mixed shows
    // up here.
    EXPECT_EQ(V(1, 2, 3).GetHashCode(), 147163718);
    EXPECT_EQ(V(1000, 0, 0).GetHashCode(), 841648968);
    EXPECT_TRUE(V(1, 2, 3).Equals(std::any(V(1, 2, 3))));
    EXPECT_FALSE(V(1, 2, 3).Equals(std::any(V(1, 2, 4))));
    EXPECT_FALSE(V(1, 2, 3).Equals(std::any()));
    // Another type inside the any throws; it is not treated as unequal.
    EXPECT_THROW(V(1, 2, 3).Equals(std::any(LFloat::one)), std::bad_any_cast);
    EXPECT_TRUE(V(1, 2, 3).Equals(V(1, 2, 3)));
    EXPECT_NE(V(1, 2, 3), V(1, 2, 4));
    EXPECT_EQ(V(1500, 0, -10).ToString(), "(1.5,0,-0.01)");
    // Single-precision products with 0.001f: -10 gives -0.010000001, where a division by 1000
    // would give -0.01.
    EXPECT_EQ(V(1500, 3, -10).ToEditor(), (FloatVector3{1.5000001f, 0.003f, -0.010000001f}));
}

TEST(LVector3, IndexerAndProperties) {
    LVector3 v = V(1, 2, 3);
    EXPECT_EQ(v[0]._val, 1);
    EXPECT_EQ(v[1]._val, 2);
    EXPECT_EQ(v[2]._val, 3);
    v.Set(1, Raw(20));
    v.z(Raw(30));
    EXPECT_EQ(v, V(1, 20, 30));
    EXPECT_EQ(v.y()._val, 20);
    // The nearest invalid index on each side of 0..2.
    for (int32_t bad : {-1, 3}) {
        try {
            (void)v[bad];
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            // The message ends with the rejected index, so -1 reads "vector idx invalid-1".
            EXPECT_EQ(std::string(e.what()), "vector idx invalid" + std::to_string(bad));
        }
        EXPECT_THROW(v.Set(bad, LFloat::one), std::out_of_range);
    }
}

TEST(LVector3, SharedValues) {
    EXPECT_EQ(LVector3::one, V(1000, 1000, 1000));
    EXPECT_EQ(LVector3::half, V(500, 500, 500));
    EXPECT_EQ(LVector3::forward, V(0, 0, 1000));
    EXPECT_EQ(LVector3::back, V(0, 0, -1000));
    EXPECT_EQ(LVector3::up, V(0, 1000, 0));
    EXPECT_EQ(LVector3::down, V(0, -1000, 0));
    EXPECT_EQ(LVector3::right, V(1000, 0, 0));
    EXPECT_EQ(LVector3::left, V(-1000, 0, 0));
}

TEST(LMathVector, MoveTowardsAndTransform) {
    // Within reach the target itself; else a step of length dt by the x100 method.
    EXPECT_EQ(LMath::MoveTowards(V(0, 0, 0), V(3000, 4000, 0), LFloat(5)), V(3000, 4000, 0));
    // The distance is 5000 and the step 1000, so a fifth of each component is covered.
    EXPECT_EQ(LMath::MoveTowards(V(0, 0, 0), V(3000, 4000, 0), LFloat::one), V(600, 800, 0));
    // At distance 0 the target is within reach even of a zero step, so nothing is divided by the
    // distance.
    EXPECT_EQ(LMath::MoveTowards(V(1, 1, 1), V(1, 1, 1), LFloat::zero), V(1, 1, 1));

    // Identity axes move the point by trans; the forward form builds right = up x forward.
    const LVector3 p = V(1500, -2000, 250), t = V(10, 20, 30);
    EXPECT_EQ(LMath::Transform(p, LVector3::right, LVector3::up, LVector3::forward, t), V(1510, -1980, 280));
    EXPECT_EQ(LMath::Transform(p, LVector3::forward, t), V(1510, -1980, 280));
    // Facing right: local forward is world x, local right is world -z.
    EXPECT_EQ(LMath::Transform(p, LVector3::right, t), V(260, -1980, -1470));
    // The unscaled form wraps its products at 32 bits.
    const LVector3 far = V(3000000, 0, 0);
    // 6000000000 wraps to 1705032704, so x becomes 1705032 and not 6000000.
    EXPECT_EQ(LMath::Transform(far, V(2000, 0, 0), LVector3::up, LVector3::forward, LVector3::zero),
              V(To32(To32(i128(3000000) * 2000) / 1000), 0, 0));
    // The scaled form is 64-bit throughout and divides by 1000000.
    EXPECT_EQ(LMath::Transform(far, V(2000, 0, 0), LVector3::up, LVector3::forward, LVector3::zero,
                               V(1000, 1000, 1000)),
              V(6000000, 0, 0));
    // The scale applies in local space before the translation: 1500 * 2 + 10 = 3010, and 250 / 2 +
    // 30 = 155.
    EXPECT_EQ(LMath::Transform(p, LVector3::forward, t, V(2000, 1000, 500)), V(3010, -1980, 155));
}
