#pragma once
// What an image component shows, as far as the asset setters need it: headless, nothing is
// drawn; layout and colour belong to the UI.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"

namespace Engine {

class RawImage : public Component {
public:
    std::shared_ptr<Texture2D> texture;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<RawImage>(*this); }
};

}  // namespace Engine
