/*
 * Checks the fixed-point helpers in LMath by comparing raw thousandths. A sweep over raw pairs
 * recomputes scalar helpers in 128 bits, and a table pins rounding, wrapping, saturation and empty
 * input. The integer roots are judged in two independent ways: by a digit-by-digit root, and by
 * the bracket r * r <= a < (r + 1) * (r + 1). The sweep checks Sqrt on raws through Sqrt64, so
 * that result rests on the root tests at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <random>

#include "Reference.h"
#include "math/LMath.h"

using namespace Corvane;
using Reference::i128;
using Reference::To32;

namespace {
LFloat Raw(int32_t r) { return LFloat(true, r); }

// The digit-by-digit method, two bits of the argument per step: the reference for the roots.
template <typename U, int Steps>
U DigitByDigitRoot(U a) {
    // Between steps root holds twice the root R of the bits read so far, and rem what is left
    // over. Adding a digit 1 costs 4R + 1, so it is taken when 4R < rem. For the last four bits of
    // 9: the pair 10 gives rem 1 and root 2, then the pair 01 makes rem 5 against root 4, which
    // leaves rem 0 and root 6, and 6 >> 1 is 3.
    U rem = 0, root = 0;
    // Steps has to be half the bit width of U, as each step uses up two bits.
    for (int i = 0; i < Steps; ++i) {
        root <<= 1;
        rem = (rem << 2) | (a >> (sizeof(U) * 8 - 2));
        a <<= 2;
        if (root < rem) {
            ++root;
            rem -= root;
            ++root;
        }
    }
    return root >> 1;
}
void ExpectRoot32(uint32_t a) {
    const uint32_t r = LMath::Sqrt32(a);
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments. A failed ASSERT leaves only this helper, so the calling loop goes on.
    ASSERT_EQ(r, (DigitByDigitRoot<uint32_t, 16>(a))) << a;
}
void ExpectRoot64(uint64_t a) {
    const uint64_t r = LMath::Sqrt64(a);
    ASSERT_LE(i128(r) * r, i128(a)) << a;
    // r + 1 can reach 2^32, whose square does not fit in 64 bits, so the check is done in 128.
    ASSERT_GT(i128(r + 1) * (r + 1), i128(a)) << a;
}
}  // namespace

TEST(LMathScalar, ReferenceModelOverRawPairs) {
    for (const auto& [a, b] : Reference::RawPairs()) {
        SCOPED_TRACE(testing::Message() << "raws " << a << ", " << b);
        const LFloat x = Raw(a), y = Raw(b);
        EXPECT_EQ(LMath::Abs(x)._val, To32(a < 0 ? -i128(a) : i128(a)));
        EXPECT_EQ(LMath::Sqr(x)._val, To32(i128(a) * a / 1000));
        EXPECT_EQ(LMath::SameSign(x, y), i128(a) * b > 0);
        // b is both the end and the factor. The difference and the scaled step are each cut to 32
        // bits before the next operation, and the factor is not clamped.
        EXPECT_EQ(LMath::Lerp(x, y, Raw(b))._val, To32(i128(a) + To32(i128(b) * To32(i128(b) - a) / 1000)));
        // For negatives, adding 999 before dividing rounds the magnitude up: raw -1 gives -(1000 /
        // 1000) = -1, and raw -1000 gives -(1999 / 1000) = -1.
        EXPECT_EQ(LMath::FloorToInt(x), int32_t(a >= 0 ? a / 1000 : -((-i128(a) + 999) / 1000)));
        // The raw of a root is the root of raw * 1000: 2.0 is raw 2000, and the root of 2000000 is
        // 1414. Zero and negatives give 0.
        EXPECT_EQ(LMath::Sqrt(x)._val, a <= 0 ? 0 : int32_t(LMath::Sqrt64(uint64_t(a) * 1000)));
        if (a != b) {
            // The value equals the end b, yet the answer is not always 1000, since the scaled
            // numerator wraps. For ends 3000.0 apart, 3000000 * 1000 becomes -1294967296, the
            // quotient is -431, and the clamp makes it 0.
            const i128 q = Reference::Quot(To32(i128(To32(i128(b) - a)) * 1000), To32(i128(b) - a));
            EXPECT_EQ(LMath::InverseLerp(x, y, y)._val, std::clamp(To32(q), 0, 1000));
        }
        // The nearest whole value, halves toward zero.
        const i128 mag = a < 0 ? -i128(a) : i128(a);
        const i128 rounded = mag % 1000 <= 500 ? mag - mag % 1000 : mag - mag % 1000 + 1000;
        EXPECT_EQ(LMath::Round(x)._val, To32(a < 0 ? -rounded : rounded));
    }
}

TEST(LMathScalar, EdgeCases) {
    struct Case {
        const char* what;
        int64_t got, want;
    };
    const std::array<int32_t, 0> noInts{};
    const std::array<LFloat, 0> noFloats{};
    const std::array<int32_t, 4> ints{3, -7, 9, -7};
    const std::array<LFloat, 3> floats{Raw(5), Raw(-2), Raw(8)};
    // Clamp (5, 10, 0) shows that the lower bound wins when the bounds are crossed. ToLFloat pins
    // a large float to the raw limits, where the LFloat constructor wraps it. IsPowerOfTwo accepts
    // 0 and the most negative int, so a caller that needs a positive power must test for that
    // itself.
    const Case cases[] = {
        {"Round 1500", LMath::Round(Raw(1500))._val, 1000},
        {"Round 2500", LMath::Round(Raw(2500))._val, 2000},
        {"Round 1501", LMath::Round(Raw(1501))._val, 2000},
        {"Round -1500", LMath::Round(Raw(-1500))._val, -1000},
        {"Round -1501", LMath::Round(Raw(-1501))._val, -2000},
        // Both ends wrap: up past the largest raw, down past the most negative.
        {"Round of the largest raw wraps", LMath::Round(Raw(INT32_MAX))._val, -2147483296},
        {"Round of the most negative raw wraps", LMath::Round(Raw(INT32_MIN))._val, 2147483296},
        {"Sqrt 2.0", LMath::Sqrt(LFloat(2))._val, 1414},
        {"Sqrt 0.5", LMath::Sqrt(Raw(500))._val, 707},
        {"Sqrt 0", LMath::Sqrt(LFloat::zero)._val, 0},
        {"Sqrt -4.0", LMath::Sqrt(LFloat(-4))._val, 0},
        {"Sqrt of the largest raw", LMath::Sqrt(LFloat::MaxValue)._val, 1465429},
        {"Sqrt int -9", LMath::Sqrt(int32_t(-9)), 0},
        {"Sqrt int 99", LMath::Sqrt(int32_t(99)), 9},
        {"Sqrt int64 via the 64-bit method", LMath::Sqrt(int64_t(1) << 40), 1 << 20},
        {"Sqrt int64 root past 32 bits keeps its low bits", LMath::Sqrt(INT64_MAX), To32(3037000499LL)},
        {"Clamp (5, 10, 0)", LMath::Clamp(5, 10, 0), 10},
        {"Clamp (15, 0, 10)", LMath::Clamp(15, 0, 10), 10},
        {"Clamp 64-bit", LMath::Clamp(int64_t(-5), int64_t(0), int64_t(3)), 0},
        {"Clamp LFloat", LMath::Clamp(Raw(7), Raw(1), Raw(5))._val, 5},
        {"Clamp01 below", LMath::Clamp01(Raw(-1))._val, 0},
        {"Clamp01 above", LMath::Clamp01(Raw(1001))._val, 1000},
        {"SameSign (0, 5.0)", LMath::SameSign(LFloat::zero, LFloat(5)), false},
        {"SameSign (-1.0, -2.0)", LMath::SameSign(LFloat::negOne, LFloat(-2)), true},
        {"Min empty ints", LMath::Min(std::span<const int32_t>(noInts)), 0},
        {"Max empty ints", LMath::Max(std::span<const int32_t>(noInts)), 0},
        {"Min empty LFloat", LMath::Min(std::span<const LFloat>(noFloats))._val, 0},
        {"Max empty LFloat", LMath::Max(std::span<const LFloat>(noFloats))._val, 0},
        {"Min ints", LMath::Min(std::span<const int32_t>(ints)), -7},
        {"Max ints", LMath::Max(std::span<const int32_t>(ints)), 9},
        {"Min LFloat", LMath::Min(std::span<const LFloat>(floats))._val, -2},
        {"Max LFloat", LMath::Max(std::span<const LFloat>(floats))._val, 8},
        {"Min 64-bit", LMath::Min(INT64_MIN, int64_t(0)), INT64_MIN},
        {"Max LFloat pair", LMath::Max(Raw(3), Raw(-3))._val, 3},
        {"Abs most negative int stays", LMath::Abs(INT32_MIN), INT32_MIN},
        {"Abs most negative int64 stays", LMath::Abs(INT64_MIN), INT64_MIN},
        {"Abs LFloat", LMath::Abs(Raw(-5))._val, 5},
        {"Sign", LMath::Sign(Raw(-5)), -1},
        {"Sign zero", LMath::Sign(LFloat::zero), 0},
        {"FloorToInt raw -1", LMath::FloorToInt(Raw(-1)), -1},
        {"FloorToInt raw -1000", LMath::FloorToInt(Raw(-1000)), -1},
        {"FloorToInt most negative raw", LMath::FloorToInt(LFloat::MinValue), -2147484},
        {"ToLFloat float", LMath::ToLFloat(1.2345f)._val, 1234},
        {"ToLFloat float saturates high", LMath::ToLFloat(1e9f)._val, INT32_MAX},
        {"ToLFloat float saturates low", LMath::ToLFloat(-1e9f)._val, INT32_MIN},
        {"ToLFloat int wraps", LMath::ToLFloat(int32_t(2147484))._val, To32(i128(2147484) * 1000)},
        {"ToLFloat int64", LMath::ToLFloat(int64_t(5000000000LL))._val, To32(i128(5000000000LL) * 1000)},
        {"Lerp is not clamped", LMath::Lerp(LFloat::zero, LFloat(10), LFloat(2))._val, 20000},
        {"InverseLerp equal ends", LMath::InverseLerp(Raw(5), Raw(5), Raw(7))._val, 0},
        {"InverseLerp half", LMath::InverseLerp(LFloat::zero, LFloat(2), LFloat::one)._val, 500},
        {"InverseLerp clamps", LMath::InverseLerp(LFloat::zero, LFloat(2), LFloat(3))._val, 1000},
        {"IsPowerOfTwo 0", LMath::IsPowerOfTwo(0), true},
        {"IsPowerOfTwo 64", LMath::IsPowerOfTwo(64), true},
        {"IsPowerOfTwo 65", LMath::IsPowerOfTwo(65), false},
        {"IsPowerOfTwo most negative", LMath::IsPowerOfTwo(INT32_MIN), true},
        {"CeilPowerOfTwo 5", LMath::CeilPowerOfTwo(5), 8},
        {"CeilPowerOfTwo 8", LMath::CeilPowerOfTwo(8), 8},
        {"CeilPowerOfTwo 0", LMath::CeilPowerOfTwo(0), 0},
        {"CeilPowerOfTwo most negative", LMath::CeilPowerOfTwo(INT32_MIN), INT32_MIN},
        {"CeilPowerOfTwo past the top wraps", LMath::CeilPowerOfTwo(0x40000001), INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(LMathSqrt, ThirtyTwoBitRootsMatchTheDigitMethod) {
    for (uint32_t a = 0; a <= (1u << 20); ++a) ExpectRoot32(a);
    // The counter is 64-bit because a 32-bit one would wrap before passing UINT32_MAX and the loop
    // would not end.
    for (uint64_t a = 1u << 20; a <= UINT32_MAX; a += 7919) ExpectRoot32(uint32_t(a));
    for (uint32_t k = 1; k <= 65535; ++k) {
        // The root steps from k - 1 to k exactly at k * k, so the values on both sides catch a
        // result that is one off.
        ExpectRoot32(k * k - 1);
        ExpectRoot32(k * k);
        ExpectRoot32(k * k + 1);
    }
    ExpectRoot32(UINT32_MAX);
    EXPECT_EQ(LMath::Sqrt32(UINT32_MAX), 65535u);
}

TEST(LMathSqrt, SixtyFourBitRootsAreExact) {
    std::mt19937_64 gen(7);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t k = gen() >> (gen() % 32 + 32);  // roots of every magnitude up to 2^32 - 1
        ExpectRoot64(k * k);
        // For k = 0 this would wrap to UINT64_MAX, which is no neighbour of k * k.
        if (k > 0) ExpectRoot64(k * k - 1);
        ExpectRoot64(k * k + 1);
        ExpectRoot64(gen() >> (gen() % 64));
    }
    // 2^53 + 1 is the first integer a double cannot hold, so it can expose a root that relies on a
    // rounded double.
    for (uint64_t a : std::initializer_list<uint64_t>{
             0, uint64_t(1), uint64_t(UINT32_MAX) + 1, uint64_t(1) << 52, (uint64_t(1) << 53) + 1, UINT64_MAX,
             UINT64_MAX - 1, uint64_t(4294967295ull) * 4294967295ull}) {
        ExpectRoot64(a);
    }
    EXPECT_EQ(LMath::Sqrt64(UINT64_MAX), 4294967295ull);
    // Spot checks against the digit method over the 64-bit range.
    for (int i = 0; i < 20000; ++i) {
        const uint64_t a = gen();
        ASSERT_EQ(LMath::Sqrt64(a), (DigitByDigitRoot<uint64_t, 32>(a))) << a;
    }
}
