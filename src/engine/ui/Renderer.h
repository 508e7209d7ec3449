#pragma once
// Base of what draws outside the UI's canvases (sprites, particles, effects). Headless it holds
// what it was told: the sorting layer and the order within it (higher draws in front) and the
// material by name.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class Renderer : public Behaviour {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    // Empty for the default material.
    const std::string& material() const { return material_; }
    void SetMaterial(std::string name) { material_ = std::move(name); }

    Renderer() = default;
    Renderer(const Renderer& other)
        : Behaviour(other),
          sortingOrder_(other.sortingOrder_),
          sortingLayerName_(other.sortingLayerName_),
          material_(other.material_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Renderer>(*this); }

private:
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    std::string material_;
};

}  // namespace Engine
