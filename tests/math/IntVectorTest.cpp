/*
 * Checks the integer vectors against exact arithmetic and against fixed numbers. The reference
 * test computes each result in 128 bits and reduces it to 32 with To32, so the expected value
 * wraps without ever overflowing a signed int. The remaining tests cover magnitudes, which come
 * back as LFloat values in thousandths, the members that change a vector in place, and the
 * equality, text and index behaviour.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Reference.h"
#include "math/LVector2Int.h"
#include "math/LVector3.h"
#include "math/LVector3Int.h"

using namespace Corvane;
using Reference::i128;
using Reference::To32;

TEST(IntVectorReference, ArithmeticWrapsAtThirtyTwoBits) {
    const auto pairs = Reference::RawPairs(3000);
    // Three pairs make one pair of 3D vectors, each pair giving the same axis of a and b. Testing
    // i + 2 against the size drops an incomplete group at the end.
    for (size_t i = 0; i + 2 < pairs.size(); i += 3) {
        const auto [ax, bx] = pairs[i];
        const auto [ay, by] = pairs[i + 1];
        const auto [az, bz] = pairs[i + 2];
        const LVector3Int a(ax, ay, az), b(bx, by, bz);
        EXPECT_EQ(a + b, LVector3Int(To32(i128(ax) + bx), To32(i128(ay) + by), To32(i128(az) + bz)));
        EXPECT_EQ(a - b, LVector3Int(To32(i128(ax) - bx), To32(i128(ay) - by), To32(i128(az) - bz)));
        EXPECT_EQ(a * b, LVector3Int(To32(i128(ax) * bx), To32(i128(ay) * by), To32(i128(az) * bz)));
        EXPECT_EQ(a * bx, LVector3Int(To32(i128(ax) * bx), To32(i128(ay) * bx), To32(i128(az) * bx)));
        // Reducing the exact sum once gives the same bits as wrapping after every step, so the
        // order in which the vector adds its squares does not matter.
        EXPECT_EQ(a.sqrMagnitude(), To32(i128(ax) * ax + i128(ay) * ay + i128(az) * az));
        const LVector2Int a2(ax, ay), b2(bx, by);
        EXPECT_EQ(a2 + b2, LVector2Int(To32(i128(ax) + bx), To32(i128(ay) + by)));
        EXPECT_EQ(a2 - b2, LVector2Int(To32(i128(ax) - bx), To32(i128(ay) - by)));
        EXPECT_EQ(bx * a2, LVector2Int(To32(i128(ax) * bx), To32(i128(ay) * bx)));
        EXPECT_EQ(a2.sqrMagnitude(), To32(i128(ax) * ax + i128(ay) * ay));
        // The left shifts go through 128 bits to drop the high bits, while the right shifts keep
        // the sign: a y of -1 gives -1 >> 28 = -1, which flips every bit of the hash.
        EXPECT_EQ(a.GetHashCode(), ax ^ To32(i128(ay) << 4) ^ (ay >> 28) ^ (az >> 4) ^ To32(i128(az) << 28));
        EXPECT_EQ(a2.GetHashCode(), ax ^ To32(i128(ay) << 2));
    }
}

TEST(IntVector, MagnitudeInWholeUnits) {
    // Expected values are raw thousandths, so 3000 stands for 3. For (2100, 2100, 2100) the sum is
    // 13230000; times 1000 it is 13230000000, which wraps to 345098112, or 345098.112, whose root
    // is about 587.450. For (40, 40, 20) the sum 3600 becomes 3600000 without wrapping and the
    // root is 60.
    const Reference::RawCase cases[] = {
        {"(1, 2, 2)", LVector3Int(1, 2, 2).magnitude(), 3000},
        {"Distance (3, 4) to (0, 0)", LVector2Int::Distance(LVector2Int(3, 4), LVector2Int::zero()), 5000},
        {"Distance in 3D", LVector3Int::Distance(LVector3Int(1, 1, 1), LVector3Int(0, 0, 0)), 1732},
        {"(1, 1) is the root of 2", LVector2Int(1, 1).magnitude(), 1414},
        // 50000^2 wraps, and the wrapped sum becomes whole units with a second wrap.
        {"wrapping sum", LVector2Int(50000, 0).magnitude(),
         LMath::Sqrt(LFloat(To32(i128(50000) * 50000)))._val},
        {"Mathf.Sqrt", LVector2Int::Mathf::Sqrt(LFloat(4)), 2000},
        // The 32-bit sum times 1000 wraps: (1000, 1000, 1000) turns negative and roots to 0,
        // (2100, 2100, 2100) wraps in whole units only, (41000, 41000, 41000) in the sum too.
        {"3D whole units wrap negative", LVector3Int(1000, 1000, 1000).magnitude(), 0},
        {"3D whole units wrap", LVector3Int(2100, 2100, 2100).magnitude(), 587450},
        {"3D sum and units wrap", LVector3Int(41000, 41000, 41000).magnitude(), 841661},
        {"3D below the wrap", LVector3Int(40, 40, 20).magnitude(), 60000},
    };
    Reference::ExpectRaws(cases);
    EXPECT_EQ(LVector3Int::Mathf::Min(3, -3), -3);
    EXPECT_EQ(LVector2Int::Mathf::Max(3, -3), 3);
}

TEST(IntVector, InPlaceMembersAndConversions) {
    // The steps work on the same v in turn, so each expected value builds on the one before:
    // clamping gives (4, 0, 4), and scaling that by (2, 3, -1) gives (8, 0, -4).
    LVector3Int v(5, -7, 9);
    v.Clamp(LVector3Int(0, 0, 0), LVector3Int(4, 4, 4));
    EXPECT_EQ(v, LVector3Int(4, 0, 4));
    v.Scale(LVector3Int(2, 3, -1));
    EXPECT_EQ(v, LVector3Int(8, 0, -4));
    v.Set(1, 2, 3);
    // Indexing yields a reference, so the assignment changes z in place.
    v[2] = 30;
    EXPECT_EQ(v, LVector3Int(1, 2, 30));
    EXPECT_EQ(LVector3Int::Min(LVector3Int(1, 5, 3), LVector3Int(2, 4, 3)), LVector3Int(1, 4, 3));
    EXPECT_EQ(LVector3Int::Max(LVector3Int(1, 5, 3), LVector3Int(2, 4, 3)), LVector3Int(2, 5, 3));
    EXPECT_EQ(LVector2Int(LVector3Int(1, 2, 3)), LVector2Int(1, 2));
    EXPECT_EQ(LVector3Int(LVector2Int(1, 2)), LVector3Int(1, 2, 0));

    LVector2Int w(9, -9);
    w.Clamp(LVector2Int(-1, -1), LVector2Int(1, 1));
    EXPECT_EQ(w, LVector2Int(1, -1));
    w.Scale(LVector2Int(3, 3));
    EXPECT_EQ(w, LVector2Int(3, -3));
    w.Set(4, 5);
    w[0] = 40;
    EXPECT_EQ(w, LVector2Int(40, 5));
    EXPECT_EQ(LVector2Int::Scale(LVector2Int(2, 3), LVector2Int(4, 5)), LVector2Int(8, 15));
    // Clamp with min above max ends at max: the upper bound is applied last.
    LVector2Int crossed(0, 0);
    crossed.Clamp(LVector2Int(5, 5), LVector2Int(1, 1));
    EXPECT_EQ(crossed, LVector2Int(1, 1));

    EXPECT_EQ(LVector2Int::up(), LVector2Int::s_Up);
    EXPECT_EQ(LVector2Int::left(), LVector2Int(-1, 0));
    EXPECT_EQ(LVector3Int::down(), LVector3Int(0, -1, 0));
    EXPECT_EQ(LVector3Int::one(), LVector3Int(1, 1, 1));
}

TEST(IntVector, ObjectContract) {
    EXPECT_TRUE(LVector3Int(1, 2, 3).Equals(std::any(LVector3Int(1, 2, 3))));
    // Equality through std::any needs the same vector type, not just equal numbers, and an empty
    // any equals nothing.
    EXPECT_FALSE(LVector3Int(1, 2, 3).Equals(std::any(LVector3(true, 1, 2, 3))));
    EXPECT_FALSE(LVector3Int(1, 2, 3).Equals(std::any(LVector2Int(1, 2))));
    EXPECT_FALSE(LVector2Int(1, 2).Equals(std::any(LVector3(true, 1, 2, 3))));
    EXPECT_FALSE(LVector2Int(1, 2).Equals(std::any()));
    EXPECT_TRUE(LVector2Int(1, 2).Equals(LVector2Int(1, 2)));
    EXPECT_EQ(LVector2Int(1, -2).ToString(), "(1, -2)");
    EXPECT_EQ(LVector3Int(1, -2, 300).ToString(), "(1, -2, 300)");
    // The width counts digits without the sign, so -2 becomes -002. In hexadecimal it is a
    // minimum: 0 is padded to 00, while -1 prints all eight digits of its 32-bit pattern.
    EXPECT_EQ(LVector3Int(1, -2, 300).ToString("D3"), "(001, -002, 300)");
    EXPECT_EQ(LVector3Int(255, -1, 0).ToString("X2"), "(FF, FFFFFFFF, 00)");
    EXPECT_EQ(LVector3Int(255, 16, 0).ToString("x"), "(ff, 10, 0)");
    // An unknown letter throws, and so does text left over after the width.
    EXPECT_THROW(LVector3Int(1, 2, 3).ToString("Q"), std::invalid_argument);
    EXPECT_THROW(LVector3Int(1, 2, 3).ToString("D1x"), std::invalid_argument);

    // These are the indices just outside the valid 0 and 1. The try block is there to check the
    // message as well as the type, and ADD_FAILURE catches an access that does not throw.
    for (int32_t bad : {-1, 2}) {
        try {
            (void)LVector2Int(1, 2)[bad];
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Invalid Vector2Int index addressed: " + std::to_string(bad) + "!");
        }
    }
    try {
        (void)LVector3Int(1, 2, 3)[3];
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid Vector3Int index addressed: 3!");
    }
}
