#pragma once
// A value between minValue and maxValue. Every write is clamped to the range (to the minimum when
// the range is reversed) and, with whole numbers, rounded to the nearest integer (halves to the
// even one); onValueChanged hears each change of the stored value, SetValueWithoutNotify none.
// Changing the range or the whole-numbers flag writes the value again, so it may change and tell.
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace Engine {

class Slider : public Selectable {
public:
    Signal<float> onValueChanged;

    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool value);

    float value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value's place in the range, 0..1; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    Slider() = default;
    Slider(const Slider& other)
        : Selectable(other),
          onValueChanged(other.onValueChanged),
          minValue_(other.minValue_),
          maxValue_(other.maxValue_),
          wholeNumbers_(other.wholeNumbers_),
          value_(other.value_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }

private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace Engine
