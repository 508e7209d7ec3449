/*
 * Holds a sprite and the settings that shape its quad. Setters ignore an unchanged value and
 * otherwise mark the graphic dirty; OnPopulateMesh later reads the settings, first fitting the
 * rect to the sprite's proportions and then cutting it for a fill.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    // A new sprite can change the preferred size as well as the mesh, so layout is marked too,
    // unlike in the other setters.
    SetAllDirty();
}

void Image::SetType(Type type) {
    if (type == type_) return;
    type_ = type;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    const float clamped = amount > 0 ? (amount < 1 ? amount : 1) : 0;  // NaN reads as 0
    if (clamped == fillAmount_) return;
    fillAmount_ = clamped;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (value == preserveAspect_) return;
    preserveAspect_ = value;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!sprite_ || !rect) return;
    // The anchors close up first, so the size delta is the whole size.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta({sprite_->rect()[2], sprite_->rect()[3]});
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rect = rectTransform();
    if (!rect) return;
    Rect r = rect->rect();
    Rect uv{0, 0, 1, 1};
    if (preserveAspect_ && sprite_ && sprite_->rect()[2] > 0 && sprite_->rect()[3] > 0 && r.width > 0 &&
        r.height > 0) {
        const float spriteRatio = sprite_->rect()[2] / sprite_->rect()[3];
        const Vector2 pivot = rect->pivot();
        // A sprite wider in proportion than the rect keeps the full width and loses height: 200 x
        // 100 in a 100 x 100 rect becomes 100 x 50, moved up by 25 with a centred pivot.
        if (spriteRatio > r.width / r.height) {
            const float height = r.width / spriteRatio;
            r.y += (r.height - height) * pivot.y;
            r.height = height;
        } else {
            const float width = r.height * spriteRatio;
            r.x += (r.width - width) * pivot.x;
            r.width = width;
        }
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0) return;
        // Quad and uvs shrink by the same factor, so the sprite is cut off and not squeezed.
        r.width *= fillAmount_;
        uv.width = fillAmount_;
    }
    AddQuad(vh, r, uv);
}

}  // namespace Engine
