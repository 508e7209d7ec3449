/*
 * Turns the size reported by the object's layout elements into a size delta on its own rect, one
 * axis per call. Changes to the settings only mark the rect, and the fitting happens when
 * SetLayoutHorizontal and SetLayoutVertical are called.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (mode == horizontalFit_) return;
    horizontalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (mode == verticalFit_) return;
    verticalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

void ContentSizeFitter::FitAlongAxis(int axis) {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (!rect || mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                : LayoutUtility::GetPreferredSize(rect, axis);
    // With the current anchors: the stretched part comes from the parent, the size delta the rest.
    const auto* parent = rect->parent() ? dynamic_cast<const RectTransform*>(rect->parent()) : nullptr;
    // Without a rect parent there is nothing to stretch against, so the delta becomes the full
    // size.
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
    Vector2 delta = rect->sizeDelta();
    if (axis == 0) {
        // For a wanted size of 150 in a parent 200 wide, anchors 0 to 1 give a delta of -50, and
        // equal anchors give 150.
        delta.x = size - parentSize.x * (rect->anchorMax().x - rect->anchorMin().x);
    } else {
        delta.y = size - parentSize.y * (rect->anchorMax().y - rect->anchorMin().y);
    }
    rect->SetSizeDelta(delta);
}

}  // namespace Engine
