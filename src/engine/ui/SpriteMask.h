#pragma once
// A world-space mask shaped by a sprite: renderers that interact with masks show only inside
// (or only outside) the masks' shapes. Headless nothing is drawn; the sprite is kept for the
// classes that size a mask from its pixel width.
#include <memory>
#include <optional>

#include "engine/assets/Sprite.h"
#include "engine/ui/Renderer.h"

namespace Engine {

// How a renderer meets sprite masks; the numbers are the ones scripts pass.
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
// The interaction of that number; empty outside 0-2.
constexpr std::optional<SpriteMaskInteraction> SpriteMaskInteractionOf(int value) {
    if (value < 0 || value > 2) return std::nullopt;
    return SpriteMaskInteraction(value);
}

class SpriteMask : public Renderer {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteMask>(*this); }

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace Engine
