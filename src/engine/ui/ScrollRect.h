#pragma once
// A scroll view: a content rect moved inside a viewport rect (the scroll view's own rect when no
// viewport is set). Headless there is no dragging: code moves the content (its anchored position)
// or sets a normalised position, and a velocity set by code carries the content on while inertia
// is on, slowing by the deceleration rate (the fraction of speed kept per second) and stopping
// below 1 unit per second. Only the enabled axes move. A clamped view keeps the content inside
// the viewport (a content smaller than the viewport at its start); elastic and unrestricted views
// leave it where it is put.
//
// Normalised positions come from the content's and viewport's bounds in the viewport's space,
// per axis: (viewport min - content min) / (content size - viewport size), so 0 is the left or
// bottom end and 1 the right or top end; a content exactly the viewport's size reads 0. Setting
// one moves the content by the same rule (a content smaller than the viewport goes to that end).
// After the frame's updates (LateUpdate) onValueChanged hears the normalised position once when
// the content's bounds or the viewport's moved or changed size since the last check.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class RectTransform;

class ScrollRect : public MonoBehaviour {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Signal<Vector2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    // The viewport set, else the scroll view's own rect.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType value) { movementType_ = value; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool value) { inertia_ = value; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float value) { decelerationRate_ = value; }
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 value) { velocity_ = value; }
    void StopMovement() { velocity_ = {}; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void OnEnable() override;
    void LateUpdate() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<ScrollRect>(*this); }

private:
    // The content's and the viewport's bounds in the viewport's space.
    struct Bounds {
        Rect content;
        Rect view;
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    bool ReadBounds(Bounds& out) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // Moves the content by a distance in the viewport's space.
    void MoveContent(Vector2 viewDelta);
    void ApplyInertia(float deltaTime);
    void Clamp();

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    Vector2 velocity_;
    Bounds previous_;
    bool havePrevious_ = false;
};

}  // namespace Engine
