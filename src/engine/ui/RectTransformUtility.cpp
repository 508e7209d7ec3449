/*
 * Answers screen-point questions by casting a ray from the screen onto the rect's plane. The three
 * tests form a chain: containment asks for the local point, which asks for the world point, so a
 * null rect or a missed plane turns into false at the bottom. The output argument is then left
 * unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

namespace Engine {

namespace {

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    if (!rect) return false;
    const Ray ray = camera ? camera->ScreenPointToRay(screen)
                           : Ray{Vector3{screen.x, screen.y, -1}, Vector3{0, 0, 1}};
    const Vector3 normal = rect->rotation() * Vector3{0, 0, 1};
    const float along = Dot(ray.direction, normal);
    // Edge-on (up to the rounding of a quarter turn): the plane is never crossed.
    if (std::fabs(along) < 1e-6f) return false;
    // Solves (origin + direction * distance - position) · normal = 0, so the direction need not
    // have unit length.
    const float distance = Dot(rect->position() - ray.origin, normal) / along;
    // Only a camera has a behind. The overlay ray starts at z = -1, so an unrotated rect at z = -5
    // gives distance -4 and is still hit, at -1 - 4 = -5.
    if (camera && distance < 0) return false;
    world = ray.origin + ray.direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    local = Vector2::Of(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    return Vector2::Of(camera->WorldToScreenPoint(world));
}

}  // namespace Engine
