/*
 * Converts points between world, screen and viewport space for perspective and orthographic
 * cameras, and finds the main camera. Screen positions are in pixels of the target texture when
 * there is one, else of the screen, and z carries the depth along the view axis. The viewport
 * conversions go through the screen ones, and ScreenToWorldPoint builds on ScreenPointToRay, so
 * the scaling there must stay the inverse of WorldToScreenPoint's.
 */
#include "engine/ui/Camera.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/RenderTexture.h"

namespace Engine {

namespace {

// Half the view's height at depth 1, from a vertical angle in degrees: 90 gives 1.
float HalfViewTan(float fieldOfView) {
    return std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

Vector3 Normalized(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v * (1.0f / length) : v;
}

}  // namespace

// Answers the first match in the order found, or null when no enabled camera has the tag.
Camera* Camera::main() {
    for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled() && camera->gameObject()->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    return pixelHeight() > 0 ? float(pixelWidth()) / float(pixelHeight()) : 1.0f;
}

void Camera::SetAspect(float ratio) {
    // Written as a negation so that NaN is refused too; the earlier aspect then stays.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        Log::Error("Camera: aspect " + std::to_string(ratio) + " refused");
        return;
    }
    aspect_ = ratio;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 p = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    // Pixels per world unit at the point's depth; written so that an orthographic camera of half
    // the screen's height maps world units to pixels exactly.
    const float halfHeight = orthographic ? orthographicSize : p.z * HalfViewTan(fieldOfView);
    // With a 90 degree view, 1080 pixels and depth 10, this is 54 pixels per unit. Behind the
    // camera it turns negative and mirrors the point, so check the returned z first.
    const float perUnit = halfHeight != 0 ? float(pixelHeight()) / (2 * halfHeight) : 0;
    return {p.x * perUnit + float(pixelWidth()) * 0.5f, p.y * perUnit + float(pixelHeight()) * 0.5f, p.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    // The point's offset from the screen's centre in units of half the screen's height.
    const float perPixel = pixelHeight() > 0 ? 2.0f / float(pixelHeight()) : 0;
    // Both axes are scaled by the height: the right edge of 1920 by 1080 gives 1.78, the top edge
    // 1.
    const float dx = (screen.x - float(pixelWidth()) * 0.5f) * perPixel;
    const float dy = (screen.y - float(pixelHeight()) * 0.5f) * perPixel;
    const Quaternion rotation = transform()->rotation();
    const Vector3 position = transform()->position();
    if (orthographic) {
        const Vector3 local{dx * orthographicSize, dy * orthographicSize, nearClipPlane};
        return {position + rotation * local, rotation * Vector3{0, 0, 1}};
    }
    const float t = HalfViewTan(fieldOfView);
    // This ray starts at the camera itself, not on the near plane as the orthographic one does.
    return {position, Normalized(rotation * Vector3{dx * t, dy * t, 1})};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const float w = float(pixelWidth()), h = float(pixelHeight());
    return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Ray ray = ScreenPointToRay({screen.x, screen.y});
    // Orthographic: the ray starts on the near plane, along the view axis.
    if (orthographic) return ray.origin + ray.direction * (screen.z - nearClipPlane);
    // Perspective: along the ray to the plane at depth z; its forward component is the cosine.
    const Vector3 forward = transform()->rotation() * Vector3{0, 0, 1};
    // The ray has length 1, so a ray 60 degrees off the axis has 0.5 here and needs 20 units to
    // reach depth 10.
    const float along =
        ray.direction.x * forward.x + ray.direction.y * forward.y + ray.direction.z * forward.z;
    return ray.origin + ray.direction * (along != 0 ? screen.z / along : 0);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

}  // namespace Engine
