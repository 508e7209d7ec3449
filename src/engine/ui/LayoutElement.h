#pragma once
// The layout seams. A component that reports sizes to a layout (a text, an image, a layout
// element, a layout group) is an ILayoutElement; a component that places or sizes rects in the
// layout pass (a layout group, a content size fitter, a scale fitter) is an ILayoutController.
// The pass first asks every element of a marked tree for its horizontal input (children before
// parents), then runs the controllers' horizontal pass (parents before children), then the same
// for the vertical axis.
namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Among several elements of one object, the highest priority answers.
    virtual int layoutPriority() const = 0;
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that sizes its own rect (a fitter) rather than its children's.
class ILayoutSelfController : public ILayoutController {};

// A controller that places its children by their sizes (a layout group): the pass reads its
// children's input before its own, and a child's change marks it.
class ILayoutGroup : public ILayoutController {};

// An element a layout group leaves out when it says so.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace Engine

#include <memory>

#include "engine/core/MonoBehaviour.h"

namespace Engine {

class RectTransform;

// Sizes set by hand for a layout: each negative value (the default) is no answer, so the
// object's other elements (an image, a text) answer for it. Its priority, 1, is above theirs.
class LayoutElement : public MonoBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float value);
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float value);
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float value);
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float value);
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float value);
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float value);
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int value);

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<LayoutElement>(*this); }

private:
    template <class T>
    void Set(T& field, T value);
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

}  // namespace Engine
