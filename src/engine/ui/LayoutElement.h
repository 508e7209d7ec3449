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

// An element a layout group leaves out when it says so.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace Engine
