/*
 * Scrolls a content rect behind a viewport and reports when their relation changes. ReadBounds
 * measures both in the viewport's local space, and the normalized position, the clamping and the
 * change test work from those bounds. Scrolling from inertia, clamping or a set position goes
 * through MoveContent, which turns a viewport-space distance into an anchored position. LateUpdate
 * runs the frame in order: inertia, clamping, then comparison with the remembered bounds.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float MinOf(const Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float MaxOf(const Rect& r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }

}  // namespace

// The velocity and the remembered bounds are not copied, so a copy does not carry on the scroll in
// progress.
ScrollRect::ScrollRect(const ScrollRect& other)
    : MonoBehaviour(other),
      onValueChanged(other.onValueChanged),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movementType_(other.movementType_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_) {}

void ScrollRect::SetContent(RectTransform* content) {
    content_ = content;
    // Takes the new content's bounds as the baseline, so the swap itself is not reported as a
    // scroll.
    havePrevious_ = ReadBounds(previous_);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* set = viewport_.Get()) return set;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
    havePrevious_ = ReadBounds(previous_);
}

// Passes the content's corners through world space and takes their extremes, so rotated or scaled
// content is measured by its axis-aligned box in the view. Returns false, leaving the output
// unwritten, when either rect is missing.
bool ScrollRect::ReadBounds(Bounds& out) const {
    const RectTransform* content = content_.Get();
    const RectTransform* view = viewport();
    if (!content || !view) return false;
    out.view = view->rect();
    Vector2 lo{0, 0}, hi{0, 0};
    bool first = true;
    for (const Vector3& world : content->GetWorldCorners()) {
        const Vector3 p = view->InverseTransformPoint(world);
        // Seeds both extremes with a real corner; starting from zero would stretch the box to the
        // view's pivot.
        if (first) {
            lo = hi = {p.x, p.y};
            first = false;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    out.content = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

// 0 means the minimum edges meet, 1 the maximum edges. With a view of 0..100 and content of
// -100..200, 200 units are hidden and the result is (0 + 100) / 200 = 0.5.
float ScrollRect::NormalizedPosition(int axis) const {
    Bounds b;
    if (!ReadBounds(b)) return 0;
    const float hidden = Axis(b.content.size(), axis) - Axis(b.view.size(), axis);
    if (hidden == 0) return 0;
    return (MinOf(b.view, axis) - MinOf(b.content, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    Bounds b;
    if (!ReadBounds(b)) return;
    const float hidden = Axis(b.content.size(), axis) - Axis(b.view.size(), axis);
    // The inverse of NormalizedPosition: the content's minimum must land at viewMin - value *
    // hidden. For content -100..200 in a view 0..100, value 1 gives 0 - 200 + 100 = -100, which
    // brings the maximum edges together at 100.
    const float delta = MinOf(b.view, axis) - value * hidden - MinOf(b.content, axis);
    if (delta == 0) return;
    MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    RectTransform* content = content_.Get();
    const RectTransform* view = viewport();
    if (!content || !view) return;
    // The same distance in the space the content is placed in.
    Vector3 from = view->TransformPoint({0, 0, 0});
    // Two points are converted and subtracted so that translations cancel, leaving only the effect
    // of rotation and scale on the distance.
    Vector3 to = view->TransformPoint({viewDelta.x, viewDelta.y, 0});
    if (const auto* parent = content->parent() ? dynamic_cast<const RectTransform*>(content->parent()) : nullptr) {
        from = parent->InverseTransformPoint(from);
        to = parent->InverseTransformPoint(to);
    }
    const Vector2 anchored = content->anchoredPosition();
    content->SetAnchoredPosition({anchored.x + (to.x - from.x), anchored.y + (to.y - from.y)});
}

void ScrollRect::ApplyInertia(float deltaTime) {
    if (!horizontal_) velocity_.x = 0;
    if (!vertical_) velocity_.y = 0;
    if (!inertia_) {
        velocity_ = {};
        return;
    }
    if (velocity_.x == 0 && velocity_.y == 0) return;
    // The rate is the share of velocity left after one second, so the decay does not depend on the
    // frame rate: 0.25 over half a second keeps 0.5. A negative rate counts as 0, since pow of a
    // negative base with a fractional exponent is NaN.
    const float keep = std::pow(std::max(decelerationRate_, 0.0f), deltaTime);
    velocity_ = {velocity_.x * keep, velocity_.y * keep};
    // Decay alone only approaches zero; the cut-off ends the movement, and with it the change
    // events.
    if (std::abs(velocity_.x) < 1) velocity_.x = 0;
    if (std::abs(velocity_.y) < 1) velocity_.y = 0;
    if (velocity_.x != 0 || velocity_.y != 0) MoveContent({velocity_.x * deltaTime, velocity_.y * deltaTime});
}

// Closes gaps between content and view edges on the axes that scroll. In a view of 0..100, content
// at 20..320 moves by -20 and content at -250..50 by 50. An axis that needed correcting also loses
// its velocity, or inertia would push against the edge again next frame.
void ScrollRect::Clamp() {
    Bounds b;
    if (!ReadBounds(b)) return;
    Vector2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) continue;
        const float contentMin = MinOf(b.content, axis), contentMax = MaxOf(b.content, axis);
        const float viewMin = MinOf(b.view, axis), viewMax = MaxOf(b.view, axis);
        float d = 0;
        if (contentMax - contentMin <= viewMax - viewMin) {
            // Smaller than the view: held at the start (the left, or the top).
            d = axis == 0 ? viewMin - contentMin : viewMax - contentMax;
        } else if (contentMin > viewMin) {
            d = viewMin - contentMin;
        } else if (contentMax < viewMax) {
            d = viewMax - contentMax;
        }
        if (d == 0) continue;
        (axis == 0 ? delta.x : delta.y) = d;
        (axis == 0 ? velocity_.x : velocity_.y) = 0;
    }
    if (delta.x != 0 || delta.y != 0) MoveContent(delta);
}

// A fresh baseline, so movement made while disabled raises no event.
void ScrollRect::OnEnable() { havePrevious_ = ReadBounds(previous_); }

void ScrollRect::LateUpdate() {
    ApplyInertia(Time::unscaledDeltaTime());
    if (movementType_ == MovementType::Clamped) Clamp();
    Bounds now;
    if (!ReadBounds(now)) {
        havePrevious_ = false;
        return;
    }
    if (!havePrevious_) {
        previous_ = now;
        havePrevious_ = true;
        return;
    }
    // Whole bounds are compared, so a resize of the view or content is reported as well as a
    // scroll.
    if (now == previous_) return;
    // Stored before the listeners run, so content moved by a listener shows up as a change next
    // frame.
    previous_ = now;
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace Engine
