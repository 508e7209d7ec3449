#include "engine/ui/PolygonCollider2D.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

namespace {

// A point this close to an edge, in world units, is on it: the outline's own corners survive the
// float rounding of the world placement.
constexpr float kOnEdge = 1e-4f;

bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a, ap = p - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    if (length2 == 0) return ap.x * ap.x + ap.y * ap.y <= kOnEdge * kOnEdge;
    const float cross = ab.x * ap.y - ab.y * ap.x;
    if (cross * cross > kOnEdge * kOnEdge * length2) return false;  // farther than kOnEdge from the line
    const float along = ab.x * ap.x + ab.y * ap.y;
    const float slack = kOnEdge * std::sqrt(length2);
    return along >= -slack && along <= length2 + slack;
}

}  // namespace

bool PolygonCollider2D::OverlapPoint(Vector2 point) const {
    if (!isActiveAndEnabled() || points.size() < 3) return false;
    const Transform* t = transform();
    const Vector3 position = t->position(), scale = t->lossyScale();
    const Quaternion rotation = t->rotation();
    std::vector<Vector2> world;
    world.reserve(points.size());
    for (Vector2 p : points) {
        const Vector2 local = p + offset;
        world.push_back(Vector2::Of(position + rotation * Vector3::Scale(scale, {local.x, local.y, 0})));
    }
    double twiceArea = 0;
    for (size_t i = 0, j = world.size() - 1; i < world.size(); j = i++) {
        twiceArea += double(world[j].x) * world[i].y - double(world[i].x) * world[j].y;
    }
    if (twiceArea == 0) return false;

    // On the outline, else inside by the even-odd rule (crossings of a ray towards +x).
    bool inside = false;
    for (size_t i = 0, j = world.size() - 1; i < world.size(); j = i++) {
        const Vector2 a = world[j], b = world[i];
        if (OnSegment(point, a, b)) return true;
        if ((a.y > point.y) != (b.y > point.y)) {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace Engine
