#pragma once
// A camera's projection, for the UI's conversions between world, viewport and screen points, and
// the settings it renders with (headless, held and reported). It looks along its transform's
// forward (+z) axis; its pixels are its target texture's, else the engine screen's
// (Screen::width/height), counted from the bottom-left corner; viewport points are 0..1 over them.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Color.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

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
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    int cullingMask = -1;  // a bit per layer; all by default
    float depth = 0;       // cameras draw in increasing depth
    bool allowMSAA = true;
    bool allowHDR = true;
    std::shared_ptr<RenderTexture> targetTexture;
    // The part of the screen it draws into, in viewport units (a shake moves it). Held: the
    // conversions below use the whole screen.
    Rect rect{0, 0, 1, 1};

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    // The width-to-height ratio: the one set, else the pixel size's. Held as a setting: the
    // conversions below keep square pixels.
    float aspect() const;
    // A positive finite ratio; other values are refused (logged). ResetAspect returns to the
    // pixel size's.
    void SetAspect(float ratio);
    void ResetAspect() { aspect_ = 0; }
    // Whether objects of `layer` (0-31) are in the culling mask.
    bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1) != 0; }
    // x, y in pixels; z the depth in front of the camera in world units.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Through the screen point: from the near plane (orthographic: parallel to the view axis) or
    // from the camera's position (perspective).
    Ray ScreenPointToRay(Vector2 screen) const;
    // z is kept: the depth in front of the camera.
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at depth z in front of the camera under the screen (viewport) point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Camera>(*this); }

private:
    float aspect_ = 0;  // 0: from the pixel size
};

}  // namespace Engine
