/*
 * Measures a group's children and then places them in a row or column. The horizontal input pass
 * collects the children and must come first, because the vertical input and both placing passes
 * reuse that list. CalcAlongAxis totals the children's sizes for one axis, and
 * SetChildrenAlongAxis later reads those totals to share out the rect's real size. Axis 0 is
 * horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The rect transform a transform is, without a cast search (the kind is known to the transform).
static RectTransform* AsRect(Transform* t) {
    return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
// The conditional yields a reference to the chosen member, so the assignment writes into the
// vector.
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return AsRect(transform()); }

void LayoutGroup::SetPadding(RectOffset value) { SetProperty(padding_, value); }
void LayoutGroup::SetChildAlignment(TextAnchor value) { SetProperty(childAlignment_, value); }

void LayoutGroup::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Rebuilt on each pass, so children removed, deactivated or ignored since the last one drop
    // out.
    rectChildren_.clear();
    for (Transform* child : transform()->children()) {
        auto* rect = AsRect(child);
        if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
        // An object holding only its transform has no ignorer: no lookup.
        if (rect->gameObject()->componentCount() > 1 && LayoutUtility::IsIgnored(rect)) continue;
        rectChildren_.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    SetAxis(totalMin_, axis, totalMin);
    SetAxis(totalPreferred_, axis, totalPreferred);
    SetAxis(totalFlexible_, axis, totalFlexible);
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int anchor = int(childAlignment_);
    // Relies on the anchor values running row by row, three to a row: value 5 gives 5 % 3 = 2, so
    // 1.0 across, and 5 / 3 = 1, so 0.5 down.
    return axis == 0 ? float(anchor % 3) * 0.5f : float(anchor / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rect = rectTransform();
    const float requiredSpace =
        requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = rect ? Axis(rect->rect().size(), axis) : 0;
    // In a 200 wide rect with padding 10 left and 20 right, content of 100 needs 130 and leaves
    // 70; centred, it starts at 10 + 35 = 45. The surplus goes negative when the content doesn't
    // fit, which shifts centred content back past the padding.
    const float surplus = available - requiredSpace;
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (child) SetChildAlongAxis(child, axis, pos, Axis(child->sizeDelta(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    // Anchored at the parent's left (or top) edge on this axis, the size delta is the size.
    Vector2 anchorMin = child->anchorMin(), anchorMax = child->anchorMax();
    // Y anchors run upwards, so the top edge is 1 while the left edge is 0. The other axis keeps
    // its anchors.
    SetAxis(anchorMin, axis, axis == 0 ? 0.0f : 1.0f);
    SetAxis(anchorMax, axis, axis == 0 ? 0.0f : 1.0f);
    child->SetAnchorMin(anchorMin);
    child->SetAnchorMax(anchorMax);
    Vector2 sizeDelta = child->sizeDelta();
    SetAxis(sizeDelta, axis, size);
    child->SetSizeDelta(sizeDelta);
    Vector2 anchored = child->anchoredPosition();
    const float pivot = Axis(child->pivot(), axis);
    // The anchored position locates the pivot, not the edge, and points up on y. For pos 10, size
    // 40 and pivot 0.5 that is 10 + 20 = 30 on x and -10 - 20 = -30 on y.
    SetAxis(anchored, axis, axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot));
    child->SetAnchoredPosition(anchored);
}

// --- rows and columns -------------------------------------------------------------------------

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base collects the children first, since the totals are taken over that list.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, float& min,
                                                     float& preferred, float& flexible) const {
    const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool expand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    }
    // Applies to children the group doesn't size as well: their slot grows while they keep their
    // size.
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = float(axis == 0 ? padding().horizontal() : padding().vertical());
    // True when the axis is not the stacking one: a column on axis 0 or a row on axis 1.
    const bool across = isVertical != (axis == 1);
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    for (const RectTransform* child : rectChildren()) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        // Across the stack the largest child decides; along it the sizes add up. With padding 10
        // in all, spacing 5 and preferred sizes 30 and 50, the preferred total is 60 across and 95
        // along.
        if (across) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // Spacing was added after each child, so the one after the last comes off. An empty group
    // added none, and subtracting would take its total below the padding.
    if (!across && !rectChildren().empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* own = rectTransform();
    if (!own) return;
    const float size = Axis(own->rect().size(), axis);
    const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool across = isVertical != (axis == 1);
    const float alignment = GetAlignmentOnAxis(axis);
    const float combinedPadding = float(axis == 0 ? padding().horizontal() : padding().vertical());
    if (across) {
        const float inner = size - combinedPadding;
        for (RectTransform* child : rectChildren()) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            // With size 100 and padding 20 the inner size is 80: a child preferring 50 gets 50, a
            // flexible one gets 80. Taking the maximum with min keeps the upper bound from falling
            // below the lower, which std::clamp requires.
            const float required = std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size and is shifted within its slot: a 30 wide child in a
                // slot of 50, centred, moves by 10.
                const float offsetInCell = (required - Axis(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    // These totals come from the input pass for the same axis, which has to run before this.
    const float totalMin = axis == 0 ? minWidth() : minHeight();
    const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
    const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
    float pos = float(axis == 0 ? padding().left : padding().top);
    float perFlexible = 0;
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0) {
            // GetStartOffset adds the padding itself, so it is taken out of the total here.
            pos = GetStartOffset(axis, totalPreferred - combinedPadding);
        } else {
            // A surplus of 100 over flexibilities 1 and 3 gives 25 per unit, so the children gain
            // 25 and 75. The zero total is handled above, which avoids dividing by it.
            perFlexible = surplus / totalFlexible;
        }
    }
    // With a total minimum of 100, a preferred total of 200 and a size of 150 the fraction is 0.5,
    // so a child ranging from 20 to 60 gets 40. Below the minimum it stays 0 and the children
    // overflow the rect. Equal totals would divide by zero, and 0 serves as the fraction then.
    const float minToPreferred =
        totalMin != totalPreferred ? std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f) : 0.0f;
    for (RectTransform* child : rectChildren()) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minToPreferred + flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the slot rather than the child's own size, so children that aren't resized
        // still line up with their slots.
        pos += childSize + spacing_;
    }
}

}  // namespace Engine
