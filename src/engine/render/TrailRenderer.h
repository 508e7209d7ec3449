#pragma once
// A trail behind a moving object: headless, the positions its object passed through in the last
// `time` seconds, sampled once a frame (after Update) while it is enabled and emitting.
// Clear forgets them (an effect reused from a pool does not draw a streak from where it was).
#include <memory>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Vector3.h"

namespace Engine {

class TrailRenderer : public MonoBehaviour {
public:
    float time = 5;  // seconds a point stays
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 0;

    int positionCount() const { return int(points_.size()); }
    Vector3 GetPosition(int index) const {
        return index >= 0 && size_t(index) < points_.size() ? points_[size_t(index)].at : Vector3::zero();
    }
    void Clear() { points_.clear(); }

    void LateUpdate() override;

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other)
        : MonoBehaviour(other), time(other.time), emitting(other.emitting), startWidth(other.startWidth),
          endWidth(other.endWidth) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<TrailRenderer>(*this); }

private:
    struct Point {
        Vector3 at;
        float age = 0;
    };
    std::vector<Point> points_;  // oldest first
};

}  // namespace Engine
