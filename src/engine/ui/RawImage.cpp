/*
 * Shows part of a texture as one quad; a new texture dirties only the material, a new uv rect only
 * the vertices.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetMaterialDirty();
}

void RawImage::SetUVRect(Rect rect) {
    if (rect == uvRect_) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rect = rectTransform();
    if (!texture_ || !rect) return;
    // With the anchors together the parent's size drops out, so the size delta is the size: 200
    // texels at uv width 0.5 give 100.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(
        {float(texture_->width()) * uvRect_.width, float(texture_->height()) * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    if (const RectTransform* rect = rectTransform()) AddQuad(vh, rect->rect(), uvRect_);
}

}  // namespace Engine
