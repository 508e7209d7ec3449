#pragma once
// The renderer of a particle system: headless, its sorting, material and how it meets sprite
// masks, as it was set.
#include <memory>

#include "engine/ui/Renderer.h"
#include "engine/ui/SpriteMask.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {
public:
    SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction interaction) { maskInteraction_ = interaction; }

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<ParticleSystemRenderer>(*this);
    }

private:
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

}  // namespace Engine
