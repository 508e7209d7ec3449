/*
 * Both masks share one rect test for raycasts, and a mask that is disabled or inactive lets every
 * point through.
 */
#include "engine/ui/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

bool RectOfComponentContains(const Component& component, Vector2 screen, const Camera* eventCamera) {
    const auto* rect = dynamic_cast<const RectTransform*>(component.transform());
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(rect, screen, eventCamera);
}

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

bool Mask::IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) {
    // Unlike MaskEnabled, this asks for no graphic: an active mask without one still refuses
    // points outside its rect.
    return !isActiveAndEnabled() || RectOfComponentContains(*this, screen, eventCamera);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) {
    return !isActiveAndEnabled() || RectOfComponentContains(*this, screen, eventCamera);
}

}  // namespace Engine
