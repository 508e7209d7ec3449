#pragma once
// Clips what is below it to its object's rect. Mask clips by the stencil of its graphic, which is
// itself shown only with showMaskGraphic; RectMask2D clips by the rect alone. Headless nothing is
// drawn: both refuse raycast hits outside the rect, and the mask reports whether it acts.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace Engine {

class Graphic;
class RectTransform;

// Whether the screen point falls in the rect of `component`'s object (true without a rect).
bool RectOfComponentContains(const Component& component, Vector2 screen, const Camera* eventCamera);

class Mask : public MonoBehaviour, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;

    // The graphic on the mask's object, whose shape is the mask.
    Graphic* graphic() const;
    // Enabled, active and with a graphic.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Mask>(*this); }
};

class RectMask2D : public MonoBehaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectMask2D>(*this); }
};

}  // namespace Engine
