/*
 * Checks easing numbers and keyframe curves as plain functions of time, without stepping a tween.
 * The first test casts each table row's number to an ease and samples it at five moments; the
 * second passes settings that bend the back, elastic and flash eases. The last samples curves
 * directly, then hands one to the custom ease, which borrows it by pointer, so the curve has to
 * live through the call.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/TestWorld.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

// The standard closed forms at t = 0, 0.25, 0.5, 0.75 and 1, with the default settings: back
// overshoot and elastic amplitude 1.70158, elastic period 0.3 (0.45 in-out), two flash blinks.
struct EaseCase {
    int ease;
    // Results in the order of the sampled moments in the test below; row 5 at 0.25 expects 0.25
    // squared, 0.0625.
    std::array<double, 5> values;
};
const EaseCase kEases[] = {
        {0, {0, 0.4375, 0.75, 0.9375, 1}},
        {1, {0, 0.25, 0.5, 0.75, 1}},
        {2, {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
        {3, {0, 0.382683432, 0.707106781, 0.923879533, 1}},
        {4, {-0, 0.146446609, 0.5, 0.853553391, 1}},
        {5, {0, 0.0625, 0.25, 0.5625, 1}},
        {6, {0, 0.4375, 0.75, 0.9375, 1}},
        {7, {0, 0.125, 0.5, 0.875, 1}},
        {8, {0, 0.015625, 0.125, 0.421875, 1}},
        {9, {0, 0.578125, 0.875, 0.984375, 1}},
        {10, {0, 0.0625, 0.5, 0.9375, 1}},
        {11, {0, 0.00390625, 0.0625, 0.31640625, 1}},
        {12, {0, 0.68359375, 0.9375, 0.99609375, 1}},
        {13, {0, 0.03125, 0.5, 0.96875, 1}},
        {14, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
        {15, {0, 0.762695312, 0.96875, 0.999023438, 1}},
        {16, {0, 0.015625, 0.5, 0.984375, 1}},
        {17, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
        {18, {0, 0.823223305, 0.96875, 0.994475728, 1}},
        {19, {0, 0.015625, 0.5, 0.984375, 1}},
        {20, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
        {21, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
        {22, {0, 0.0669872981, 0.5, 0.933012702, 1}},
        {23, {0, -0.00552427173, -0.0528837405, -0.122378917, 1}},
        {24, {0, 0.700844388, 0.97836626, 1.00552427, 1}},
        {25, {0, 0.0257966697, 0.5, 1.00185778, 1}},
        {26, {-0, -0.0641365625, -0.0876975, 0.182590312, 1}},
        {27, {2.22044605e-16, 0.817409688, 1.0876975, 1.06413656, 1}},
        {28, {-0, -0.0996818437, 0.5, 1.09968184, 1}},
        {29, {0, 0.02734375, 0.234375, 0.52734375, 1}},
        {30, {0, 0.47265625, 0.765625, 0.97265625, 1}},
        {31, {0, 0.1171875, 0.5, 0.8828125, 1}},
        {32, {0, 1, 0, 1, 1}},
        {33, {0, 0, 1, 0, 1}},
        {34, {0, 1, 1, 1, 1}},
        {35, {0, 0, 0, 1, 1}},
        {36, {0, 0, 0, 0, 1}},
        {37, {0, 0.25, 0.5, 0.75, 1}},
};

TEST(Eases, EveryNumberFollowsItsClosedForm) {
    // Ties the table to the declared count: a new ease without a row stops the test here.
    ASSERT_EQ(std::size(kEases), size_t(kEaseCount));
    const float ts[] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const EaseCase& c : kEases) {
        // The tolerance is absolute, so the 2.2e-16 that row 27 lists at t = 0 also accepts a
        // plain 0.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Evaluate(Ease(c.ease), ts[i]), c.values[i], 2e-6) << "ease " << c.ease << " at " << ts[i];
    }
}

TEST(Eases, SettingsChangeBackElasticAndFlash) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::InBack, 0.5f, {0}), 0.125f);  // no overshoot: a cubic
    // Amplitude below 1 counts as 1 (shift p / 4); period 0.5.
    const float s = 0.5f / 4, t = 0.5f - 1;
    // Here t is -0.5 and s is 0.125, so the sine is taken at -2.5 pi and gives -1; the result is 2
    // to the power -5, or 0.03125.
    EXPECT_NEAR(Evaluate(Ease::InElastic, 0.5f, {0.5f, 0.5f}),
                -(std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * 3.14159265f / 0.5f)), 1e-6);
    // Three blinks: six moments, start value in the even ones.
    const float expected[] = {0, 1, 0, 1, 0, 1};
    // Sampling the middle of each sixth keeps rounding away from the switches; 3.2 blinks count as
    // three.
    for (int m = 0; m < 6; ++m) EXPECT_EQ(Evaluate(Ease::Flash, (m + 0.5f) / 6, {3.2f}), expected[m]) << m;
    // At exactly 1 a seventh, even moment would show the start value, yet the end value has to
    // hold.
    EXPECT_EQ(Evaluate(Ease::Flash, 1, {3.2f}), 1);
}

TEST(Curves, DefaultIsTheDiagonalAndKeysUseHermiteTangents) {
    AnimationCurve line;
    for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) EXPECT_FLOAT_EQ(line.Evaluate(t), t);
    // Flat ends: smoothstep 3s^2 - 2s^3; outside the keys, the end values hold.
    AnimationCurve flat({{0, 0, 0, 0}, {2, 10, 0, 0}});
    // Half a second into a two-second span is s = 0.25, which gives 1.5625.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(flat.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(flat.Evaluate(3), 10);
    // Ease 37 follows the curve given, and is linear without one.
    AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(Evaluate(Ease::INTERNAL_Custom, 0.5f, {kDefaultOvershoot, 0, &bump}), 2);
    EXPECT_FLOAT_EQ(Evaluate(Ease::INTERNAL_Custom, 0.4f), 0.4f);
}

}  // namespace
