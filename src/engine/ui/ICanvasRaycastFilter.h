#pragma once
// A component that may refuse raycast hits on the graphics at or below it (masks, shaped hit
// areas). A graphic is hit only when every enabled filter on its object and its ancestors accepts
// the point; the walk up ends after the first object with a canvas that overrides sorting.
#include "engine/ui/Camera.h"
#include "engine/ui/Vector2.h"

namespace Engine {

struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    // `eventCamera` is the canvas's camera; null for an overlay.
    virtual bool IsRaycastLocationValid(Vector2 screen, const Camera* eventCamera) = 0;
};

}  // namespace Engine
