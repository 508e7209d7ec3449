/*
 * Funnels each write through one clamp-and-compare step, so listeners hear only real changes. The
 * range and whole-number setters send the stored value through it again, and the normalised
 * accessors map it to and from 0..1.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace Engine {

float Slider::ClampValue(float value) const {
    float v = value < minValue_ ? minValue_ : (value > maxValue_ ? maxValue_ : value);
    if (minValue_ > maxValue_) v = minValue_;
    // NaN fails both comparisons above, and once stored it would never equal itself, so each later
    // write would notify.
    if (std::isnan(v)) v = minValue_;
    return wholeNumbers_ ? std::nearbyint(v) : v;
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    if (clamped == value_) return;
    // Stored before the call, so a listener that reads the slider sees the new value.
    value_ = clamped;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float value) {
    if (value == minValue_) return;
    minValue_ = value;
    SetValue(value_);
}

void Slider::SetMaxValue(float value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool value) {
    if (value == wholeNumbers_) return;
    wholeNumbers_ = value;
    SetValue(value_);
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (!(std::fabs(span) > 1e-6f)) return 0;
    const float t = (value_ - minValue_) / span;
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

void Slider::SetNormalizedValue(float value) {
    const float t = value < 0 ? 0 : (value > 1 ? 1 : value);
    SetValue(minValue_ + (maxValue_ - minValue_) * t);
}

}  // namespace Engine
