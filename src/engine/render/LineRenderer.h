#pragma once
// A line through points: headless, its points and widths as set.
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
public:
    float startWidth = 1;
    float endWidth = 1;
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return int(positions_.size()); }
    // Grows with points at the origin or drops points from the end; negative counts as 0.
    void SetPositionCount(int count) { positions_.resize(count > 0 ? size_t(count) : 0); }
    // Out of range: the origin (read) or nothing (write).
    Vector3 GetPosition(int index) const {
        return index >= 0 && size_t(index) < positions_.size() ? positions_[size_t(index)] : Vector3::zero();
    }
    void SetPosition(int index, Vector3 p) {
        if (index >= 0 && size_t(index) < positions_.size()) positions_[size_t(index)] = p;
    }
    // Replaces every point (the count becomes the points').
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<LineRenderer>(*this); }

private:
    std::vector<Vector3> positions_;
};

}  // namespace Engine
