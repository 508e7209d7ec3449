#pragma once
// Sizes its own rect, per axis, to the minimum or preferred size its object's layout elements
// report (a text, an image, a layout group); unconstrained leaves the axis alone. The size is set
// with the current anchors, so a stretched axis keeps its stretch and the size delta makes up the
// rest. It marks its rect for rebuild when enabled or disabled, when its rect's size changes and
// when a fit mode changes.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/LayoutElement.h"

namespace Engine {

class RectTransform;

class ContentSizeFitter : public MonoBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode mode);
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { FitAlongAxis(0); }
    void SetLayoutVertical() override { FitAlongAxis(1); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<ContentSizeFitter>(*this); }

private:
    void FitAlongAxis(int axis);
    void SetDirty();

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace Engine
