#pragma once
// A 2D hit area: a polygon of points in its object's local space, moved by `offset`, placed in the
// world by the object's pose (projected on the x-y plane). Headless there is no physics: it
// answers whether it covers a world point.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class PolygonCollider2D : public Behaviour {
public:
    // The outline in order (either winding); it closes from the last point back to the first.
    std::vector<Vector2> points;
    Vector2 offset;

    // Whether the world point lies inside the polygon or on its outline (an edge or a vertex).
    // Concave outlines are held point by point. False while the collider is disabled or inactive,
    // and for an outline of no area (fewer than three points, all on one line, or a zero scale).
    bool OverlapPoint(Vector2 point) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<PolygonCollider2D>(*this); }
};

}  // namespace Engine
