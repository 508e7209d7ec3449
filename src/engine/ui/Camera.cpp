#include "engine/ui/Camera.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

float HalfViewTan(float fieldOfView) {
    return std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

Vector3 Normalized(Vector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v * (1.0f / length) : v;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* camera : Object::FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled() && camera->gameObject()->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
    return pixelHeight() > 0 ? float(pixelWidth()) / float(pixelHeight()) : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 p = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    // Pixels per world unit at the point's depth; written so that an orthographic camera of half
    // the screen's height maps world units to pixels exactly.
    const float halfHeight = orthographic ? orthographicSize : p.z * HalfViewTan(fieldOfView);
    const float perUnit = halfHeight != 0 ? float(pixelHeight()) / (2 * halfHeight) : 0;
    return {p.x * perUnit + float(pixelWidth()) * 0.5f, p.y * perUnit + float(pixelHeight()) * 0.5f, p.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    // The point's offset from the screen's centre in units of half the screen's height.
    const float perPixel = pixelHeight() > 0 ? 2.0f / float(pixelHeight()) : 0;
    const float dx = (screen.x - float(pixelWidth()) * 0.5f) * perPixel;
    const float dy = (screen.y - float(pixelHeight()) * 0.5f) * perPixel;
    const Quaternion rotation = transform()->rotation();
    const Vector3 position = transform()->position();
    if (orthographic) {
        const Vector3 local{dx * orthographicSize, dy * orthographicSize, nearClipPlane};
        return {position + rotation * local, rotation * Vector3{0, 0, 1}};
    }
    const float t = HalfViewTan(fieldOfView);
    return {position, Normalized(rotation * Vector3{dx * t, dy * t, 1})};
}

}  // namespace Engine
