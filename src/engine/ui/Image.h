#pragma once
// A graphic showing a sprite over its rect. Headless, the mesh is one quad of the rect in the
// graphic's colour with uvs 0..1 over the sprite: with preserveAspect the quad is the largest of
// the sprite's proportions inside the rect, placed by the pivot; a Filled image is cut from the
// left to fillAmount of its width (none at 0). Sliced and Tiled images build the plain quad.
// As a layout element it prefers the sprite's rect (texels as units; 0 without a sprite).
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace Engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return type_; }
    void SetType(Type type);
    // 0..1; writes are clamped.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);
    // Sizes the rect to the sprite's rect (texels as units); nothing without a sprite.
    void SetNativeSize();

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0; }
    float preferredWidth() const override { return sprite_ ? sprite_->rect()[2] : 0; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override { return sprite_ ? sprite_->rect()[3] : 0; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

}  // namespace Engine
