#pragma once
// What an image component shows, as far as the asset setters need it: headless, nothing is
// drawn; layout and colour belong to the UI.
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SpriteRenderer>(*this); }
};

}  // namespace Engine
