#pragma once
// A trail behind a moving object: headless, the positions its object passed through in the last
// `time` seconds, sampled once a frame after Update (the AfterUpdate phase) while it is enabled
// on an active object and emitting. Clear forgets them (an effect reused from a pool does not
// draw a streak from where it was). A renderer like any, so it shares the material handling.
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Renderer.h"

namespace Engine {

class TrailRenderer : public Renderer {
public:
    float time = 5;  // seconds a point stays
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 0;

    // Makes sure the current world samples its trails (done on creation).
    TrailRenderer();
    TrailRenderer(const TrailRenderer& other);

    int positionCount() const { return int(points_.size()); }
    Vector3 GetPosition(int index) const {
        return index >= 0 && size_t(index) < points_.size() ? points_[size_t(index)].at : Vector3::zero();
    }
    void Clear() { points_.clear(); }
    // One frame of `dt` seconds: ages the points, drops old ones, adds the object's position.
    void Sample(float dt);

    std::unique_ptr<Component> Clone() const override { return std::make_unique<TrailRenderer>(*this); }

private:
    struct Point {
        Vector3 at;
        float age = 0;
    };
    std::vector<Point> points_;  // oldest first
};

}  // namespace Engine
