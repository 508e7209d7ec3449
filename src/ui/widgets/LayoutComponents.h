#pragma once
// Small components that page assets put on UI objects to place or size them: a fanned list, a
// uniform scale fitted to the parent, a size copied onto another rect, a counter-scale, and two
// top-down stackers. Each runs from the engine's hooks on the main thread.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Vector2.h"
#include "ui/framework/TreeRef.h"

namespace Engine {
class RectTransform;
}

namespace Corvane {

// Fans its children around the Z axis, centred on the middle child, once per enabling: the frame
// after it is enabled it lays them out and disables itself.
class RotateList : public Engine::MonoBehaviour {
public:
    float angle = 6.5f;  // degrees between neighbours
    bool includeInactive = false;

    // True re-enables the component, so it lays its children out again on the next frame; false
    // does nothing.
    void Rerotate(bool value);

    void Update() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<RotateList>(*this); }
};

// Scales its object uniformly so that its width or its height matches its parent's rect; its own
// rect size is left. Runs when enabled and when its own rect changes size; the layout pass itself
// leaves it alone.
class ScaleFitter : public Engine::MonoBehaviour, public Engine::ILayoutSelfController {
public:
    enum class AspectType { Width = 0, Height = 1 };
    AspectType aspectType = AspectType::Height;

    // The factor is 0 under a parent without a rect, for a zero own size on the fitted axis, and
    // for an aspect type outside the two.
    void UpdateScale();
    // The parent's rect size; (0, 0) when the parent is not a rect.
    Engine::Vector2 GetParentSize() const;

    void OnEnable() override { UpdateScale(); }
    void OnRectTransformDimensionsChange() override { UpdateScale(); }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ScaleFitter>(*this); }
};

// Copies its own size plus offsets onto another rect after the frame's updates, whenever a layout
// pass (or an edit of the target) marked a change. The cap holds on both axes whatever the flags.
class UIControlSize : public Engine::MonoBehaviour, public Engine::ILayoutController {
public:
    UIControlSize() = default;
    UIControlSize(const UIControlSize& other);

    TreeRef Rect;  // the target rect transform
    bool controlHeight = false;
    bool controlWidth = false;
    Engine::Vector2 maxSize;
    Engine::Vector2 offestSize;
    bool isChange = false;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    // The editor's validation step: a set target marks a change.
    void OnValidate();
    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<UIControlSize>(*this); }
};

// Counter-scales its object against a target's scale, once per frame: while the target's scale is
// not exactly one, the object's scale is one over the target's x scale. A target back at exactly
// one, or at 0, leaves the last counter-scale.
class KeepScale : public Engine::MonoBehaviour {
public:
    KeepScale() = default;
    KeepScale(const KeepScale& other);

    TreeRef Target;  // a transform

    void Update() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<KeepScale>(*this); }
};

// Sets its own height to the sum of its children's heights (active or not) after the frame's
// updates, when its vertical fit is the preferred size; a difference of 1 or less is left.
class SynContentSize : public Engine::MonoBehaviour {
public:
    Engine::ContentSizeFitter::FitMode horizontalFit = Engine::ContentSizeFitter::FitMode::Unconstrained;
    Engine::ContentSizeFitter::FitMode verticalFit = Engine::ContentSizeFitter::FitMode::Unconstrained;
    float height = 0;  // the last sum

    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<SynContentSize>(*this); }
};

// Stacks its children (active or not) top-down by their heights after the frame's updates; each
// keeps its anchored x.
class SynLayoutGroup : public Engine::MonoBehaviour {
public:
    float height = 0;  // the running offset of the last pass

    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<SynLayoutGroup>(*this); }
};

}  // namespace Corvane
