#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

void TrailRenderer::LateUpdate() {
    const float dt = Time::deltaTime();
    for (Point& p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point& p) { return !(p.age <= time); });
    if (emitting) points_.push_back({transform()->position(), 0});
}

}  // namespace Engine
