#pragma once
// A graphic showing a texture (a render texture too) over its rect: one quad whose uvs are the uv
// rect, the part of the texture shown.
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture);
    Rect uvRect() const { return uvRect_; }
    void SetUVRect(Rect rect);
    // Sizes the rect to the shown part of the texture; nothing without a texture.
    void SetNativeSize();

    std::unique_ptr<Component> Clone() const override { return std::make_unique<RawImage>(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace Engine
