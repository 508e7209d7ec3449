/*
 * Maps a tween's linear progress to an eased fraction. Evaluate clamps t to 0..1 and picks a
 * formula by ease; the power, elastic, bounce and flash curves use the helpers above it, and the
 * rest are written inline. Nothing is kept between calls, so the result depends only on the
 * arguments and the curve they point to.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with one factor, 7.5625, which is 2.75 squared, so the first arc reaches 1 at t =
// 1 / 2.75. Each later arc shifts t to its own lowest point: 0.5 becomes about -0.045, giving
// 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) { return 1 - OutBounce(1 - t); }

// The phase shift of an elastic curve of amplitude a and period p.
float ElasticShift(float& a, float p) {
    // Raised through the reference, so the caller scales by 1 as well; for 0.5, asin(1 / a) would
    // have no real value. p / 4 is what the formula gives at exactly 1.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / (2 * kPi) * std::asin(1 / a);
}

float Elastic(Ease ease, float t, const EaseParams& params) {
    // The ends are answered exactly, because the sine's factor 2^-10 is small there but not 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float a = params.overshootOrAmplitude;
    if (ease == Ease::InOutElastic) {
        const float p = params.period > 0 ? params.period : 0.45f;
        const float s = ElasticShift(a, p);
        // Moves t to -1..1, so the growing half ends and the fading half begins at 0, where both
        // give 0.5.
        t = t * 2 - 1;
        if (t < 0) return -0.5f * a * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p);
        return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5f + 1;
    }
    const float p = params.period > 0 ? params.period : 0.3f;
    const float s = ElasticShift(a, p);
    if (ease == Ease::InElastic) {
        t -= 1;
        return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p));
    }
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

// Start and end values alternate over 2n equal moments of the eased time, ending on the end value.
float Flash(float eased, float amplitude) {
    // Without this, 1 would fall in moment 2n, which is even and gives the start value.
    if (eased >= 1) return 1;
    const int n = std::max(1, int(std::lround(amplitude)));
    // With the default 1.70158, n is 2 and there are 4 moments: eased 0.3 gives int(1.2) = 1,
    // which is odd, so the end value shows.
    const int moment = int(eased * float(2 * n));
    return moment % 2 == 1 ? 1.0f : 0.0f;
}

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float InOutPower(float t, int n) {
    // The factor 2^(n-1) brings the first half to 0.5 at t = 0.5. For n = 2, t = 0.25 gives 2 *
    // 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}
}  // namespace

bool IsValidEase(int number) { return number >= 0 && number < kEaseCount; }

float Evaluate(Ease ease, float t, const EaseParams& params) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = params.overshootOrAmplitude;
    switch (ease) {
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return Pow(t, 3);
        case Ease::OutCubic: return 1 - Pow(1 - t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return Pow(t, 4);
        case Ease::OutQuart: return 1 - Pow(1 - t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return Pow(t, 5);
        case Ease::OutQuint: return 1 - Pow(1 - t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // 2^-10 is about 0.001, so t = 0 is answered apart to start exactly at 0.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 0.5f * (2 - std::pow(2.0f, -20 * t + 10));
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: return Elastic(ease, t, params);
        // Dips below 0 before rising: with s = 1.70158, t = 0.5 gives 0.25 * (1.35079 - 1.70158),
        // about -0.088.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
        case Ease::Flash: return Flash(t, s);
        case Ease::InFlash: return Flash(t * t, s);
        case Ease::OutFlash: return Flash(-t * (t - 2), s);
        case Ease::InOutFlash: return Flash(InOutPower(t, 2), s);
        case Ease::INTERNAL_Zero: return t >= 1 ? 1.0f : 0.0f;
        case Ease::INTERNAL_Custom: return params.curve ? params.curve->Evaluate(t) : t;
    }
    // Reached only by a number outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace Engine
