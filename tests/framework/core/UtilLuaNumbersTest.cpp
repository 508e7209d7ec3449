/*
 * Pins down how script values become C++ numbers. Tables of inputs run through the conversions,
 * with an empty optional standing for a refusal. The last test samples random vectors, so it
 * checks bounds and spread instead of exact results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "framework/core/UtilLua.h"

namespace Corvane {
namespace {

TEST(UtilLuaNumbers, IntAndLongRoundTiesToEvenAndRefuseWhatDoesNotFit) {
    struct Case {
        ScriptValue value;
        std::optional<int32_t> asInt;
        std::optional<int64_t> asLong;
    };
    // 2^40 is 1099511627776, too large for 32 bits but well within 64, so Int must refuse what
    // Long accepts.
    const int64_t big = int64_t(1) << 40;
    // Rounding comes before the range check: 2147483647.5 rounds to 2147483648, which Int refuses
    // and Long returns. Text is trimmed and parsed whole, so "+1.5" becomes 2 while "12x" is
    // refused instead of being read as 12.
    const Case cases[] = {
        {std::monostate{}, 0, 0},
        {true, 1, 1},
        {false, 0, 0},
        {int64_t(-7), -7, -7},
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {2.4999, 2, 2},
        {std::string(" 42 "), 42, 42},
        {std::string("+1.5"), 2, 2},
        {std::string("12x"), std::nullopt, std::nullopt},
        {std::string(""), std::nullopt, std::nullopt},
        {big, std::nullopt, big},
        {2147483647.0, 2147483647, 2147483647},
        {2147483647.5, std::nullopt, 2147483648},  // ties to even, past 32 bits
        {-2147483648.0, -2147483647 - 1, -2147483648LL},
        {9223372036854775808.0, std::nullopt, std::nullopt},  // 2^63
        {-9223372036854775808.0, std::nullopt, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
        {ScriptObject{1, 5}, std::nullopt, std::nullopt},
    };
    Engine::LogCapture log;
    // The loop variable must stay a reference, because the trace subtracts the array start from
    // its address to get the row index.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(UtilLua::Int(c.value), c.asInt);
        EXPECT_EQ(UtilLua::Long(c.value), c.asLong);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "UtilLua.Int"));
}

TEST(UtilLuaNumbers, FloatRoundsToTwoDecimalsTiesToEven) {
    struct Case {
        ScriptValue value;
        std::optional<float> want;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 hundredths go to 12 and
    // 37.5 go to 38.
    const Case cases[] = {
        {0.125, 0.12f},             // an exact tie goes to the even hundredth
        {0.375, 0.38f},
        {-0.125, -0.12f},
        {1.23456, 1.23f},
        {int64_t(3), 3.0f},
        {std::string("2.719"), 2.72f},
        {std::monostate{}, 0.0f},
        {1e300, std::nullopt},      // finite, but no float holds it
        {std::string("e"), std::nullopt},
    };
    Engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(UtilLua::Float(c.value), c.want);
    }
    // Infinity passes through as a float infinity, unlike the finite 1e300 above, which is
    // refused.
    const std::optional<float> inf = UtilLua::Float(std::numeric_limits<double>::infinity());
    ASSERT_TRUE(inf);
    EXPECT_TRUE(std::isinf(*inf));
}

TEST(UtilLuaNumbers, RandomVector3YzeroDrawsXAndZInTheirRangesWithYZero) {
    Engine::TestWorld world;
    bool sawSpreadX = false;
    float firstX = 0;
    for (int i = 0; i < 200; ++i) {
        // The four bounds are the lowest and highest x, then the lowest and highest z.
        const Engine::Vector3 v = UtilLua::RandomVector3Yzero({-2.0f, -1.0f, 5.0f, 6.0f});
        EXPECT_GE(v.x, -2.0f);
        EXPECT_LE(v.x, -1.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_GE(v.z, 5.0f);
        EXPECT_LE(v.z, 6.0f);
        if (i == 0) firstX = v.x;
        // A generator stuck on one value would pass the range checks, so some draw must differ
        // from the first.
        sawSpreadX = sawSpreadX || v.x != firstX;
    }
    EXPECT_TRUE(sawSpreadX);
    // Equal bounds leave one possible result, which allows an exact comparison.
    const Engine::Vector3 fixed = UtilLua::RandomVector3Yzero({1.5f, 1.5f, -3.0f, -3.0f});
    EXPECT_EQ(fixed, (Engine::Vector3{1.5f, 0.0f, -3.0f}));
}

}  // namespace
}  // namespace Corvane
