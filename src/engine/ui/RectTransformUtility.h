#pragma once
// Screen-space questions about rect transforms. A null camera means a screen-space overlay: screen
// pixels are world units and the view looks along +z.
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class RectTransformUtility {
public:
    // The point of the rect's plane under a screen point, in the rect's local space; false when the
    // ray through it is parallel to the plane or the plane lies behind it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                   const Camera* camera, Vector2& local);
    // The same, in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                   const Camera* camera, Vector3& world);
    // True when the screen point falls inside the rect (minimum edges in, maximum edges out).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace Engine
