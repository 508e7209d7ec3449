/*
 * Checks the integer and conversion helpers against fixed results, chiefly at edges where plain
 * C++ arithmetic would be undefined.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "math/Wrap.h"

using namespace Corvane;

TEST(Wrap, ThirtyTwoBitOperationsWrapInsteadOfOverflowing) {
    EXPECT_EQ(Wrap::Add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(Wrap::Sub(INT32_MIN, 1), INT32_MAX);
    // 2147484000 is above INT32_MAX, so 2^32 comes off: 2147484000 - 4294967296 = -2147483296.
    EXPECT_EQ(Wrap::Mul(2147484, 1000), -2147483296);
    EXPECT_EQ(Wrap::Neg(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Wrap::Low32(2500000000000LL), 329033728);
}

TEST(Wrap, DivisionNeverTraps) {
    EXPECT_EQ(Wrap::Div(7, 0), 0);
    EXPECT_EQ(Wrap::Div(-7, 2), -3);
    EXPECT_EQ(Wrap::Div(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(Wrap::Rem(INT32_MIN, -1), 0);
    EXPECT_EQ(Wrap::Rem(-7, 2), -1);
    EXPECT_EQ(Wrap::Div64(INT64_MIN, -1), INT64_MIN);
}

TEST(Wrap, ShiftsNarrowingAndFloatTruncation) {
    EXPECT_EQ(Wrap::Shl(0x40000001, 2), 4);
    EXPECT_EQ(Wrap::Shl(-1, 31), INT32_MIN);
    // An arithmetic shift rounds down, so -17 / 4 = -4.25 becomes -5, where a truncating division
    // gives -4.
    EXPECT_EQ(Wrap::Sar(-17, 2), -5);
    EXPECT_EQ(Wrap::Low16(40000), -25536);
    // The quotient 2^40 has its low 32 bits clear.
    EXPECT_EQ(Wrap::DivLow32(int64_t(1) << 40, 1), 0);
    EXPECT_EQ(Wrap::TruncToInt64(-2.9), -2);
    EXPECT_EQ(Wrap::TruncToInt64(1e30f), INT64_MAX);
    EXPECT_EQ(Wrap::TruncToInt64(-1e30), INT64_MIN);
    EXPECT_EQ(Wrap::TruncToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
}
