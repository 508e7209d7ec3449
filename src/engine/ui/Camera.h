#pragma once
// A camera's projection, for the UI's conversions between world and screen points. It looks along
// its transform's forward (+z) axis; the screen is the engine screen (Screen::width/height), in
// pixels from the bottom-left corner.
#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Vector2.h"

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
};

class Camera : public Behaviour {
public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // x, y in pixels; z the depth in front of the camera in world units.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Through the screen point: from the near plane (orthographic: parallel to the view axis) or
    // from the camera's position (perspective).
    Ray ScreenPointToRay(Vector2 screen) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Camera>(*this); }
};

}  // namespace Engine
