/*
 * Pins the integer generator to exact sequences, and with it the odd properties that callers can
 * observe. A generator fills its pool on the first draw and counts fillings in roundInt, a public
 * field that the tests also set by hand to reach particular rounds. The prime table is checked for
 * order, primality and index wrapping. The final test builds generators on two threads and expects
 * them to share one set-up map.
 */
#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "math/MyRandom.h"
#include "math/PrimerLUT.h"

using namespace Corvane;

namespace {
// A fresh generator for each call, so the result starts at the first draw of the seed.
std::vector<int32_t> Draw(int64_t seed, int32_t min, int32_t max, size_t count) {
    MyRandom r(seed, min, max);
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i) out.push_back(r.NextInt());
    return out;
}
}  // namespace

TEST(MyRandom, SequencesOfKnownSeeds) {
    struct Case {
        int64_t seed;
        int32_t min, max;
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {7845, 0, 10000, {8608, 224, 400, 5696, 9008, 1616, 6912, 6768}},
        {478682297, 0, 10000, {1536, 1152, 7472, 7232, 1936, 8688}},
        {0, 0, 10000, {9840, 1456, 9168, 4464, 240}},
        {-7845, 0, 10000, {1072, 2688, 7936, 3232}},
        {7845, 0, 100, {56, 88, 20, 28, 36, 68, 76, 84}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Draw(c.seed, c.min, c.max, c.want.size()), c.want) << "seed " << c.seed << " max " << c.max;
    }
}

TEST(MyRandom, QuirksOfTheContract) {
    // The seed matters only through seed mod 100.
    EXPECT_EQ(Draw(7845, 0, 10000, 50), Draw(45, 0, 10000, 50));
    // The remainder keeps the sign of the seed: -7845 reduces to -45, not 45, and gives a
    // different sequence from 7845.
    EXPECT_EQ(Draw(-7845, 0, 10000, 50), Draw(-45, 0, 10000, 50));
    // In the battle range every result is a multiple of 16 in 0..9999.
    for (int64_t seed : {int64_t(1), int64_t(99), int64_t(123456789), INT64_MAX, INT64_MIN}) {
        for (int32_t v : Draw(seed, 0, 10000, 500)) {
            EXPECT_EQ(v % 16, 0) << seed;
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 10000);
        }
    }
    // A non-zero minimum offsets the pool.
    for (int32_t v : Draw(3, -50, 50, 200)) {
        // The minimum can be drawn, the maximum cannot.
        EXPECT_GE(v, -50);
        EXPECT_LT(v, 50);
    }
}

TEST(MyRandom, GetSumRunsAsTheSinglePrecisionSteps) {
    MyRandom r(7845, 0, 10000);
    std::vector<int64_t> sums;
    for (int i = 0; i < 6; ++i) {
        // Each call builds on the sum left by the one before, with no draw in between: two steps
        // of 2768, then steps of 156.
        r.changeGetSum();
        sums.push_back(r.getSum);
    }
    EXPECT_EQ(sums, (std::vector<int64_t>{2768, 5536, 5692, 5848, 6004, 6160}));
}

TEST(MyRandom, RoundArguments) {
    MyRandom r(7845, 0, 10000);
    const std::pair<int64_t, int64_t> cases[] = {
        {0, 488474}, {23, -3200}, {24, 0},   {30, 488474}, {31, -75075}, {32, -3350},   {36, 1},
        {40, 370},   {48, 362},   {56, 716}, {57, 7876},   {-1, -1},     {-30, 488474}, {1, 981},
        {38, 692},   {3245, 348}, {65, 6},   {34, 11},     {39, 39},     {42, 14},      {47, 0},
    };
    for (auto [round, want] : cases) {
        // The round is set directly on one generator, so the expected value must depend on the
        // round and not on the order of the cases.
        r.roundInt = round;
        EXPECT_EQ(r.getRoundArgs(), want) << "round " << round;
    }
    EXPECT_EQ(MyRandom::dicSetupObject().size(), 26u);
}

TEST(MyRandom, FirstDrawFillsThePoolOnce) {
    MyRandom r(7845, 0, 10000);
    EXPECT_TRUE(r.pool.empty());
    r.NextInt();
    r.NextInt();
    EXPECT_EQ(r.roundInt, 1);
    // One entry for each value from the minimum to the maximum minus 1. The size after two draws
    // shows that drawing removes nothing.
    ASSERT_EQ(r.pool.size(), 10000u);
    EXPECT_EQ(r.pool.front(), 0);
    EXPECT_EQ(r.pool.back(), 9999);
    // Past 2147483646 fillings the count starts again at 0.
    MyRandom wrap(1, 0, 10);
    // The next count would be 2147483647, the largest 32-bit value, and is replaced by 0.
    wrap.roundInt = 2147483646;
    wrap.NextInt();
    EXPECT_EQ(wrap.roundInt, 0);
}

TEST(MyRandom, CallerErrors) {
    // An empty range can be constructed and fails at the first draw, by which time the filling has
    // been counted.
    MyRandom empty(1, 5, 5);
    EXPECT_THROW(empty.NextInt(), std::out_of_range);
    EXPECT_EQ(empty.roundInt, 1);
    // A negative minimum is accepted with a positive maximum, as -50 to 50 above, but this wholly
    // negative range is refused.
    EXPECT_THROW(MyRandom(1, -10, -1), std::invalid_argument);
}

TEST(PrimerLUT, PrimesBelowTenThousand) {
    EXPECT_EQ(PrimerLUT::GetPrimer(0), 2);
    EXPECT_EQ(PrimerLUT::GetPrimer(1), 3);
    EXPECT_EQ(PrimerLUT::GetPrimer(1228), 9973);
    EXPECT_EQ(PrimerLUT::GetPrimer(1229), 2);
    EXPECT_EQ(PrimerLUT::GetPrimer(-1), 9973);
    // Indices wrap modulo 1229 in both directions. INT32_MIN leaves the remainder -330, which
    // becomes index 899.
    EXPECT_EQ(PrimerLUT::GetPrimer(INT32_MIN), PrimerLUT::GetPrimer(INT32_MIN % 1229 + 1229));
    const auto& t = PrimerLUT::table();
    for (size_t i = 1; i < t.size(); ++i) {
        ASSERT_LT(t[i - 1], t[i]);
        // Trial division up to the square root is enough, since a composite number has a divisor
        // no larger than that.
        for (int32_t d = 2; d * d <= t[i]; ++d) ASSERT_NE(t[i] % d, 0) << t[i];
    }
}

// Generators created on two threads at once share one fully built set-up map.
TEST(MyRandomThreads, SetUpFromTwoThreadsAtOnce) {
    std::latch start(2);
    std::vector<int32_t> results[2];
    const void* maps[2] = {};
    auto work = [&](int t) {
        // Holds each thread until both have arrived, so that their constructors overlap.
        start.arrive_and_wait();
        MyRandom r(7845, 0, 10000);
        // Each thread writes to its own slots and the main thread reads them after the joins, so
        // no lock is needed.
        maps[t] = &MyRandom::dicSetupObject();
        for (int i = 0; i < 8; ++i) results[t].push_back(r.NextInt());
        PrimerLUT::GetPrimer(t);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], (std::vector<int32_t>{8608, 224, 400, 5696, 9008, 1616, 6912, 6768}));
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(maps[0], maps[1]);
}
