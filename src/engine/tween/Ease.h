#pragma once
// The eases by number (0-37), as the scripts pass them. 0 is the default ease, OutQuad.
#include "engine/tween/AnimationCurve.h"

namespace Engine {

enum class Ease {
    Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc,
    OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce,
    OutBounce, InOutBounce, Flash, InFlash, OutFlash, InOutFlash, INTERNAL_Zero, INTERNAL_Custom
};

constexpr int kEaseCount = 38;
constexpr float kDefaultOvershoot = 1.70158f;

struct EaseParams {
    // Back: the overshoot; elastic: the amplitude (values below 1 count as 1); flash: the number of
    // blinks, rounded (at least 1).
    float overshootOrAmplitude = kDefaultOvershoot;
    // Elastic: the period as a fraction of the duration (0: 0.3, and 0.45 for InOutElastic).
    float period = 0;
    const AnimationCurve* curve = nullptr;  // INTERNAL_Custom; linear without one
};

// The eased fraction at t in [0, 1]: 0 at 0 and 1 at 1 (elastic and back overshoot between).
float Evaluate(Ease ease, float t, const EaseParams& params = {});
bool IsValidEase(int number);

}  // namespace Engine
