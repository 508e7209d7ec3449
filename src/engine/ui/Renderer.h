#pragma once
// Base of what draws outside the UI's canvases (sprites, particles, effects). Headless it holds
// what it was told: the sorting layer and the order within it (higher draws in front), the
// material by name, the shared material record (many renderers may share one: never changed
// through the renderer) and the property block that overrides it for this renderer only.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/MaterialPropertyBlock.h"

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
    // Null when none is set.
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }
    // Copies the renderer's block into `block` (emptied first; an empty block when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    Renderer() = default;
    Renderer(const Renderer& other)
        : Behaviour(other),
          sortingOrder_(other.sortingOrder_),
          sortingLayerName_(other.sortingLayerName_),
          material_(other.material_),
          sharedMaterial_(other.sharedMaterial_),
          block_(other.block_) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Renderer>(*this); }

private:
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    std::string material_;
    std::shared_ptr<Material> sharedMaterial_;
    MaterialPropertyBlock block_;
};

}  // namespace Engine
