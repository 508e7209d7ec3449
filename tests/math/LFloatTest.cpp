/*
 * Checks the fixed-point number LFloat, whose 32-bit raw _val counts thousandths, by comparing
 * raws. One sweep forms the arithmetic results in 128 bits and narrows them with To32 just where
 * the arithmetic is expected to wrap; the tables after it pin chosen cases by hand. The later
 * tests cover conversions, text, equality and the shared constants. Because raws are compared
 * rather than floats, a difference of a single thousandth fails.
 */
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <type_traits>

#include "Reference.h"
#include "math/LFloat.h"

using namespace Corvane;
using Reference::i128;
using Reference::Quot;
using Reference::To32;

namespace {
// Takes r as thousandths without scaling: Raw(1500) is 1.5, while LFloat(1500) has raw 1500000.
LFloat Raw(int32_t r) { return LFloat(true, r); }
}  // namespace

TEST(LFloatReference, OperatorsMatchExactWideArithmetic) {
    for (const auto& [a, b] : Reference::RawPairs()) {
        SCOPED_TRACE(testing::Message() << "raws " << a << ", " << b);
        const LFloat x = Raw(a), y = Raw(b);
        EXPECT_EQ((x + y)._val, To32(i128(a) + b));
        EXPECT_EQ((x - y)._val, To32(i128(a) - b));
        EXPECT_EQ((-x)._val, To32(-i128(a)));
        // Both raws carry the factor 1000, so one is divided out, and only the quotient is
        // narrowed: 1500 * 1500 / 1000 = 2250.
        EXPECT_EQ((x * y)._val, To32(i128(a) * b / 1000));
        // Here the numerator is cut to 32 bits before the division, not after it. Raw 2147484
        // times 1000 is 2147484000, which wraps to -2147483296, so dividing by 1.0 (raw 1000)
        // gives -2147483.
        EXPECT_EQ((x / y)._val, To32(Quot(To32(i128(a) * 1000), b)));
        // b serves as the integer operand.
        EXPECT_EQ((x + b)._val, To32(i128(a) + To32(i128(b) * 1000)));
        EXPECT_EQ((b + x)._val, To32(i128(a) + To32(i128(b) * 1000)));
        EXPECT_EQ((x - b)._val, To32(i128(a) - To32(i128(b) * 1000)));
        EXPECT_EQ((b - x)._val, To32(To32(i128(b) * 1000) - i128(a)));
        // A whole-number factor has no 1000 to divide out, so the raw is multiplied as it is.
        EXPECT_EQ((x * b)._val, To32(i128(a) * b));
        EXPECT_EQ((b * x)._val, To32(i128(a) * b));
        EXPECT_EQ((x / b)._val, To32(Quot(a, b)));
        // b needs 1000 to become a raw and another 1000 for the division, hence 1000000, wrapped
        // before dividing: 3 / 2.0 is 3000000 / 2000 = 1500.
        EXPECT_EQ((b / x)._val, To32(Quot(To32(i128(b) * 1000000), a)));
        const int32_t bUnits = To32(i128(b) * 1000);
        EXPECT_EQ(x < b, a < bUnits);
        EXPECT_EQ(x <= b, a <= bUnits);
        EXPECT_EQ(x > b, a > bUnits);
        EXPECT_EQ(x >= b, a >= bUnits);
        EXPECT_EQ(x == b, a == bUnits);
        EXPECT_EQ(x != b, a != bUnits);
        EXPECT_EQ(b < x, bUnits < a);
        EXPECT_EQ(b >= x, bUnits >= a);
        EXPECT_EQ(x < y, a < b);
        EXPECT_EQ(x == y, a == b);
        EXPECT_EQ(x.CompareTo(y), a < b ? -1 : (a > b ? 1 : 0));
        // Whole parts and rounding toward minus and plus infinity.
        const i128 q = a / 1000, r = a % 1000;
        EXPECT_EQ(int32_t(x), int32_t(q));
        // The remainder takes the sign of a, so a negative one means truncation went up: raw -1001
        // has q = -1 and r = -1, floor -2 and ceiling -1.
        EXPECT_EQ(x.Floor(), int32_t(r < 0 ? q - 1 : q));
        EXPECT_EQ(x.Ceil(), int32_t(r > 0 ? q + 1 : q));
        EXPECT_EQ(int16_t(x), int16_t(uint16_t(uint32_t(To32(q)))));
    }
}

TEST(LFloatArithmetic, WorkedExamples) {
    // A zero divisor yields raw 0 in all three forms. The most negative raw over -1 wraps back to
    // itself, but over -1.0 it gives 0, because -2^31 * 1000 is a multiple of 2^32 and the
    // numerator wraps to 0. 3000.0 / 2.0 differs from 3000.0 / 2 for a similar reason: 3000000 *
    // 1000 wraps to -1294967296, and that over 2000 is -647483.
    const Reference::RawCase cases[] = {
        {"1.5 * 1.5", Raw(1500) * Raw(1500), 2250},
        {"raw -3 * 0.5 truncates toward zero", Raw(-3) * Raw(500), -1},
        {"50000.0 * 50000.0 keeps the low 32 bits", LFloat(50000) * LFloat(50000), 329033728},
        {"2147.483 / 1.0, the last unwrapped numerator", Raw(2147483) / LFloat::one, 2147483},
        {"2147.484 / 1.0, the numerator wraps", Raw(2147484) / LFloat::one, -2147483},
        {"3000.0 / 2.0", LFloat(3000) / LFloat(2), -647483},
        {"3000.0 / 2 divides the raw", LFloat(3000) / 2, 1500000},
        {"3 / 2.0", 3 / LFloat(2), 1500},
        {"2148 / 1.0 wraps", 2148 / LFloat::one, -2146967},
        {"2147 / 1.0", 2147 / LFloat::one, 2147000},
        {"a / zero LFloat", LFloat(7) / LFloat::zero, 0},
        {"a / 0", LFloat(7) / 0, 0},
        {"n / zero LFloat", 7 / LFloat::zero, 0},
        {"most negative / -1", LFloat::MinValue / -1, INT32_MIN},
        {"most negative / -1.0", LFloat::MinValue / LFloat::negOne, 0},
        {"5 - 0.25", 5 - Raw(250), 4750},
        {"0.25 + 2", Raw(250) + 2, 2250},
        {"2 * raw 3 scales without dividing", 2 * Raw(3), 6},
    };
    Reference::ExpectRaws(cases);
}

TEST(LFloatArithmetic, IntegerOperandsResolveToTheIntegerForms) {
    static_assert(std::is_same_v<decltype(LFloat::one / 2), LFloat>);
    static_assert(std::is_same_v<decltype(2 * LFloat::one), LFloat>);
    static_assert(!std::is_convertible_v<float, LFloat>, "a float never becomes an LFloat silently");
    static_assert(!std::is_convertible_v<double, LFloat>);
    static_assert(!std::is_convertible_v<int64_t, LFloat>);
    LFloat a = Raw(1000);
    // The raw goes 1000, 3000, 9000, 8500, 4250: += scales its integer by 1000, while *= and /=
    // act on the raw directly.
    a += 2;
    a *= 3;
    a -= Raw(500);
    a /= 2;
    EXPECT_EQ(a._val, 4250);
}

TEST(LFloatCompare, IntegerOperandsCountWholeUnits) {
    EXPECT_TRUE(Raw(1999) < 2);
    EXPECT_TRUE(Raw(2000) == 2);
    EXPECT_TRUE(2 == Raw(2000));
    EXPECT_FALSE(Raw(2001) <= 2);
    // 2147484 units wrap to a negative raw.
    EXPECT_TRUE(Raw(0) > 2147484);
}

TEST(LFloatConversion, ConstructorsAndCasts) {
    const Reference::RawCase cases[] = {
        {"flag with 32-bit raw", LFloat(false, int32_t(1234)), 1234},
        {"flag with 64-bit raw keeps the low 32 bits", LFloat(true, int64_t(0x100000005LL)), 5},
        {"32-bit n", LFloat(5), 5000},
        {"32-bit n wraps", LFloat(2147484), To32(i128(2147484) * 1000)},
        {"16-bit n", LFloat(int16_t(-32768)), -32768000},
        {"64-bit n keeps the low 32 bits", LFloat(int64_t(5000000000LL)), To32(i128(5000000000LL) * 1000)},
        {"float truncates toward zero", LFloat(1.9999f), 1999},
        // The product is taken in single precision: 0.01f x 1000 rounds to 10 (in double 9.99...).
        {"0.01f is raw 10", LFloat(0.01f), 10},
        {"negative float", LFloat(-0.0015f), -1},
        {"float wraps past 32 bits", LFloat(3000000.0f), To32(3000000000LL)},
        {"double", LFloat(2.5), 2500},
        {"double wraps past 32 bits", LFloat(-3000000.5), To32(-3000000500LL)},
        {"not-a-number", LFloat(std::nan("")), 0},
    };
    Reference::ExpectRaws(cases);
    // The casts cut toward zero, unlike Floor: raw -1999 casts to -1, but raw -1001 floors to -2.
    EXPECT_EQ(int32_t(Raw(-1999)), -1);
    EXPECT_EQ(int64_t(Raw(INT32_MIN)), -2147483);
    EXPECT_EQ(Raw(-1001).Floor(), -2);
    EXPECT_EQ(Raw(-1999).Ceil(), -1);
    EXPECT_EQ(Raw(1001).Ceil(), 2);
    EXPECT_EQ(Raw(1000).Floor(), 1);
    EXPECT_EQ(Raw(0).Floor(), 0);
    EXPECT_EQ(LFloat::MinValue.Floor(), -2147484);
    EXPECT_EQ(int16_t(LFloat(40000)), int16_t(40000 - 65536));
}

TEST(LFloatConversion, SinglePrecisionIsAMultiplicationByTheFactor) {
    // ToFloat multiplies by 0.001f; dividing by 1000 would give exactly 1.5 here and 0.01f for raw
    // 10, so these digits catch such a change.
    EXPECT_EQ(Raw(1500).ToFloat(), 1.5000001f);
    EXPECT_EQ(Raw(10).ToFloat(), 0.010000001f);
    EXPECT_NE(Raw(10).ToFloat(), 0.01f);
    EXPECT_EQ(Raw(3).ToFloat(), 0.003f);
    EXPECT_EQ(float(Raw(-10)), -0.010000001f);
    EXPECT_EQ(Raw(1500).ToDouble(), 1500 * 0.001);
}

TEST(LFloatObject, EqualityHashAndText) {
    EXPECT_TRUE(LFloat::one.Equals(std::any(Raw(1000))));
    EXPECT_FALSE(LFloat::one.Equals(std::any(Raw(1001))));
    // An int with the same number as the raw is not equal: the type inside the any must be LFloat.
    EXPECT_FALSE(LFloat::one.Equals(std::any(1000)));
    EXPECT_FALSE(LFloat::one.Equals(std::any()));
    EXPECT_TRUE(LFloat::one.Equals(Raw(1000)));
    EXPECT_EQ(LFloat::one.CompareTo(LFloat(2)), -1);
    EXPECT_EQ(LFloat(2).CompareTo(LFloat::one), 1);
    EXPECT_EQ(LFloat::one.CompareTo(LFloat::one), 0);
    EXPECT_EQ(LFloat::one.GetHashCode(), 1000);
    EXPECT_EQ(LFloat::MinValue.GetHashCode(), INT32_MIN);

    struct Case {
        int32_t raw;
        const char* want;
    };
    // Text keeps seven significant digits and drops trailing zeros: 123456.789 prints as 123456.8
    // and 2147483.647 as 2147484.
    const Case texts[] = {{1500, "1.5"},          {0, "0"},
                          {10, "0.01"},           {1, "0.001"},
                          {-2500, "-2.5"},        {1234567, "1234.567"},
                          {INT32_MAX, "2147484"}, {123456789, "123456.8"}};
    for (const auto& c : texts) EXPECT_EQ(Raw(c.raw).ToString(), c.want) << "raw " << c.raw;
}

TEST(LFloatObject, SharedValues) {
    EXPECT_EQ(LFloat::zero._val, 0);
    EXPECT_EQ(LFloat::one._val, 1000);
    EXPECT_EQ(LFloat::negOne._val, -1000);
    EXPECT_EQ(LFloat::half._val, 500);
    EXPECT_EQ(LFloat::EPSILON._val, 1);
    EXPECT_EQ(LFloat::INTERVAL_EPSI_LON._val, 1);
    EXPECT_EQ(LFloat::MaxValue._val, INT32_MAX);
    EXPECT_EQ(LFloat::MinValue._val, INT32_MIN);
    EXPECT_EQ(LFloat::Precision, 1000);
    EXPECT_EQ(LFloat::HalfPrecision, 500);
    EXPECT_EQ(LFloat::PrecisionFactor, 0.001f);
}
