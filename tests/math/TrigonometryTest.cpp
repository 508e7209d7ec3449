/*
 * Checks the trigonometric lookup tables and the functions that read them. A checksum first pins
 * each table as a whole; selected entries and a recomputation in extended precision then show
 * which entry is off and by what rule it was rounded. The function cases work on raws in
 * thousandths, while the tables hold ten-thousandths, so the last digit is cut off on the way. The
 * final test reads the tables from two threads and compares both values and addresses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <span>
#include <thread>

#include "Reference.h"
#include "math/LMath.h"

using namespace Corvane;

namespace {
LFloat Raw(int32_t r) { return LFloat(true, r); }

// FNV-1a over the entries' 32-bit patterns: pins every entry of a table at once.
uint32_t Checksum(std::span<const int32_t> table) {
    // Unsigned arithmetic is required here, because the multiplication relies on wrapping modulo
    // 2^32.
    uint32_t h = 2166136261u;
    for (int32_t v : table) {
        for (int i = 0; i < 4; ++i) {
            // Bytes are taken from the low end by shifting, so the sum does not depend on the byte
            // order of the machine. The cast gives negative entries a defined bit pattern.
            h ^= (uint32_t(v) >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
    return h;
}
}  // namespace

TEST(LookupTables, ContentsArePinned) {
    // A mismatch says that a table changed but not where; the entry checks in the next test locate
    // it.
    EXPECT_EQ(Checksum(LUTSinCos::sin_table()), 2920453394u);
    EXPECT_EQ(Checksum(LUTSinCos::cos_table()), 1201119306u);
    EXPECT_EQ(Checksum(LUTAcos::table()), 1970751068u);
    EXPECT_EQ(Checksum(LUTAsin::table()), 1946517810u);
    EXPECT_EQ(Checksum(LUTAtan2::table()), 2551558000u);
}

TEST(LookupTables, TellingEntries) {
    struct Case {
        const char* table;
        int index;
        int32_t got, want;
    };
    const auto& s = LUTSinCos::sin_table();
    const auto& c = LUTSinCos::cos_table();
    const auto& ac = LUTAcos::table();
    const auto& as = LUTAsin::table();
    const auto& at = LUTAtan2::table();
    // The atan2 table is stored by rows of y: index 130 is 1 * 128 + 2, the angle of (y 1, x 2),
    // or 0.4636 rad. Entry 0 stands for (0, 0) and holds 0.
    const Case cases[] = {
        {"sin", 0, s[0], 0},
        {"sin", 1, s[1], 15},
        {"sin", 2, s[2], 31},
        {"sin", 3, s[3], 46},
        {"sin", 1024, s[1024], 10000},
        {"sin", 2048, s[2048], 0},
        {"sin", 3072, s[3072], -10000},
        {"sin", 4095, s[4095], -15},
        {"cos", 0, c[0], 10000},
        {"cos", 7, c[7], 9999},
        {"cos", 1024, c[1024], 0},
        {"cos", 2048, c[2048], -10000},
        {"acos", 0, ac[0], 31416},
        {"acos", 1, ac[1], 30791},
        {"acos", 2, ac[2], 30532},
        {"acos", 511, ac[511], 15727},
        {"acos", 512, ac[512], 15708},
        {"acos", 1023, ac[1023], 625},
        {"acos", 1024, ac[1024], 0},
        {"asin", 0, as[0], -15707},
        {"asin", 1, as[1], -15082},
        {"asin", 511, as[511], -19},
        {"asin", 512, as[512], 0},
        {"asin", 513, as[513], 19},
        {"asin", 1024, as[1024], 15707},
        {"atan2", 0, at[0], 0},
        {"atan2", 1, at[1], 0},
        {"atan2", 128, at[128], 15708},
        {"atan2", 129, at[129], 7854},
        {"atan2", 130, at[130], 4636},
        {"atan2", 16383, at[16383], 7854},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.table << "[" << k.index << "]";

    // The arc sine is truncated, not rounded: 508 entries differ from the rounded value.
    int differing = 0;
    // The bound is inclusive because the table covers -1 to 1 with both ends, which takes COUNT +
    // 1 entries.
    for (int i = 0; i <= LUTAsin::COUNT; ++i) {
        const long double v = std::asin(-1.0L + 2.0L * i / LUTAsin::COUNT) * 10000.0L;
        if (as[i] != int32_t(std::round(v))) ++differing;
        // The last entry shows the difference: half of pi times 10000 is 15707.96, stored as 15707
        // where rounding would give 15708.
        EXPECT_EQ(as[i], int32_t(std::trunc(v))) << i;
    }
    EXPECT_EQ(differing, 508);
    // Independent extended-precision evaluation of the rounded tables.
    for (int i = 0; i < LUTSinCos::COUNT; ++i) {
        // A full turn is split into COUNT steps without a closing entry, since entry 4096 would
        // repeat entry 0. The first step is 15.34 ten-thousandths and is stored as 15.
        const long double a = 2.0L * std::numbers::pi_v<long double> * i / LUTSinCos::COUNT;
        ASSERT_EQ(s[i], int32_t(std::round(std::sin(a) * 10000.0L))) << i;
        ASSERT_EQ(c[i], int32_t(std::round(std::cos(a) * 10000.0L))) << i;
    }
    for (int i = 0; i <= LUTAcos::COUNT; ++i) {
        // Rounded, unlike the arc sine: pi at index 0 is stored as 31416, not 31415.
        ASSERT_EQ(ac[i], int32_t(std::round(std::acos(-1.0L + 2.0L * i / LUTAcos::COUNT) * 10000.0L))) << i;
    }
    for (int y = 0; y < LUTAtan2::DIM; ++y) {
        for (int x = 0; x < LUTAtan2::DIM; ++x) {
            const long double v = std::atan2((long double)y, (long double)x) * 10000.0L;
            // The row comes from y and the column from x, so swapping them would return the
            // complementary angle.
            ASSERT_EQ(at[y * LUTAtan2::DIM + x], int32_t(std::round(v))) << y << "," << x;
        }
    }
    // 4096 entries times the table scale of 10000.
    EXPECT_EQ(LUTSinCos::NOM_MUL, 40960000);
    EXPECT_EQ(LUTAtan2::DIM, 128);
    // Both factors agree with the rounded pi of 3142: 180000 * 1000 / 3142 truncates to 57288, and
    // 3142 * 1000 / 180000 to 17. Angles converted with them carry this error.
    EXPECT_EQ(LMath::Rad2Deg._val, 57288);
    EXPECT_EQ(LMath::Deg2Rad._val, 17);
    EXPECT_EQ(LMath::Pi()._val, 3142);
}

TEST(LMathTrigonometry, TableFunctions) {
    // Table values lose their last digit toward zero: the arc cosine of -1.0 is 31416 in the table
    // and 3141 here. Atan2 on an axis gives the rounded 3142 or 1571, while a point just off the
    // axis gets 3141 or 1570. Inputs beyond 1.0 or -1.0 are clamped for the arc cosine. INT32_MIN
    // has no positive 32-bit counterpart, so its rows check that the quadrant still comes out
    // right.
    const Reference::RawCase cases[] = {
        {"Sin PIHalf", LMath::Sin(LMath::PIHalf), 1000},
        {"Cos PIHalf", LMath::Cos(LMath::PIHalf), 0},
        {"Sin PI", LMath::Sin(LMath::PI), 0},
        {"Cos PI", LMath::Cos(LMath::PI), -1000},
        {"Sin -PIHalf", LMath::Sin(-LMath::PIHalf), -1000},
        {"Sin 1 rad", LMath::Sin(LFloat::one), 840},
        {"Cos 1 rad", LMath::Cos(LFloat::one), 541},
        {"Sin raw 100000", LMath::Sin(Raw(100000)), -507},
        {"Sin raw -1", LMath::Sin(Raw(-1)), 0},
        {"Sin raw -2", LMath::Sin(Raw(-2)), -1},
        {"Sin PI2", LMath::Sin(LMath::PI2), -1},
        {"Acos 1.0", LMath::Acos(LFloat::one), 0},
        {"Acos 0", LMath::Acos(LFloat::zero), 1570},
        {"Acos -1.0", LMath::Acos(LFloat::negOne), 3141},
        {"Acos 0.5", LMath::Acos(LFloat::half), 1047},
        {"Acos 2.0 clamps", LMath::Acos(LFloat(2)), 0},
        {"Acos -2.0 clamps", LMath::Acos(LFloat(-2)), 3141},
        {"Acos most negative clamps", LMath::Acos(LFloat::MinValue), 3141},
        {"Acos raw 999", LMath::Acos(Raw(999)), 62},
        {"Acos raw 1", LMath::Acos(Raw(1)), 1570},
        {"Asin 1.0", LMath::Asin(LFloat::one), 1570},
        {"Asin 0.5", LMath::Asin(LFloat::half), 523},
        {"Asin -0.5", LMath::Asin(-LFloat::half), -523},
        {"Atan2 (1, 1)", LMath::Atan2(LFloat::one, LFloat::one), 785},
        {"Atan2 (0, -1)", LMath::Atan2(LFloat::zero, LFloat::negOne), 3142},
        {"Atan2 (1, -1)", LMath::Atan2(LFloat::one, LFloat::negOne), 2356},
        {"Atan2 (-1, -1)", LMath::Atan2(LFloat::negOne, LFloat::negOne), -2356},
        {"Atan2 (raw 5, 0)", LMath::Atan2(Raw(5), LFloat::zero), 1571},
        {"Atan2 (raw -5, 0)", LMath::Atan2(Raw(-5), LFloat::zero), -1571},
        {"Atan2 (0, 0)", LMath::Atan2(LFloat::zero, LFloat::zero), 0},
        {"Atan2 (0, 1)", LMath::Atan2(LFloat::zero, LFloat::one), 0},
        {"Atan2 (raw 1, -1)", LMath::Atan2(Raw(1), LFloat::negOne), 3141},
        {"Atan2 (raw -1, 1)", LMath::Atan2(Raw(-1), LFloat::one), 0},
        {"Atan2 (1, 2)", LMath::Atan2(LFloat::one, LFloat(2)), 460},
        {"Atan2 (2, 1)", LMath::Atan2(LFloat(2), LFloat::one), 1110},
        {"Atan2 of the most negative raws", LMath::Atan2(INT32_MIN, INT32_MIN), -2356},
        {"Atan2 (most negative, 5)", LMath::Atan2(INT32_MIN, 5), -1570},
    };
    Reference::ExpectRaws(cases);
    // One radian is 4096 / (2 * pi) = 651.9 steps, truncated to 651.
    EXPECT_EQ(LUTSinCos::getIndex(LFloat::one), 651);
    // 100 radians are 65189 whole steps; 15 full turns of 4096 are taken off, which leaves 3749.
    EXPECT_EQ(LUTSinCos::getIndex(Raw(100000)), 3749);
    // Raw -2 is -1.3 steps, truncated to -1 and moved up by one turn to 4095. Raw -1 truncates to
    // 0, which is why its sine above is 0.
    EXPECT_EQ(LUTSinCos::getIndex(Raw(-2)), 4095);
    // A zero denominator gives index 0 and no division.
    EXPECT_EQ(LUTSinCos::getIndex(5, 0), 0);
    LFloat s, c;
    // The combined call must return the same values as the separate Sin and Cos cases.
    LMath::SinCos(s, c, LFloat::one);
    EXPECT_EQ(s._val, 840);
    EXPECT_EQ(c._val, 541);
}

// Two threads reach the tables first at the same moment: both see them complete and equal.
TEST(LookupTablesThreads, FirstUseFromTwoThreadsAtOnce) {
    std::latch start(2);
    int32_t results[2][5] = {};
    const void* addresses[2] = {};
    auto work = [&](int t) {
        // Without the latch the first thread could finish before the second has started.
        start.arrive_and_wait();
        results[t][0] = LMath::Sin(Raw(1234))._val;
        results[t][1] = LMath::Acos(Raw(321))._val;
        results[t][2] = LMath::Asin(Raw(-777))._val;
        results[t][3] = LMath::Atan2(Raw(3), Raw(-7))._val;
        // Sums over the whole cosine table, so an entry that one thread saw unfinished would show,
        // which a single lookup could miss.
        results[t][4] = int32_t(Checksum(LUTSinCos::cos_table()));
        // Equal addresses prove that both threads use one table and not two equal copies.
        addresses[t] = LUTAtan2::table().data();
    };
    std::thread a(work, 0), b(work, 1);
    // Both joins come before the comparisons, so the main thread reads the plain arrays after the
    // last write.
    a.join();
    b.join();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(results[0][i], results[1][i]) << i;
    EXPECT_EQ(addresses[0], addresses[1]);
    // A later lookup on the main thread must still agree with what the threads saw.
    EXPECT_EQ(results[0][0], LMath::Sin(Raw(1234))._val);
}
