#pragma once
// Finds the graphics of its object's canvas under a screen point: the canvas's raycast registry,
// each enabled graphic whose rect holds the point (through the canvas's camera; none for an
// overlay), whose canvas groups let raycasts through and whose raycast filters accept the point.
// It keeps the hits of its last raycast.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class GraphicRaycaster : public MonoBehaviour {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other) : MonoBehaviour(other) {}

    // Appends the hits, front first (the highest draw-order place first).
    void Raycast(Vector2 screen, std::vector<RaycastResult>& out);
    const std::vector<RaycastResult>& lastHits() const { return lastHits_; }
    void ClearLastHits() { lastHits_.clear(); }

    // The enabled raycasters of the current world in hierarchy order (borrowed: valid until one
    // is enabled or disabled or the tree changes).
    static const std::vector<GraphicRaycaster*>& EnabledInOrder();

    void OnEnable() override;
    void OnDisable() override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<GraphicRaycaster>(*this); }

private:
    std::vector<RaycastResult> lastHits_;
};

}  // namespace Engine
