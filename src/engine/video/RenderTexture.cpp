/*
 * Creates a new render texture per request; releasing one only sets its flag, the shared pointers
 * still own it, and null is ignored.
 */
#include "engine/video/RenderTexture.h"

namespace Engine {

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
    return std::make_shared<RenderTexture>(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (texture) texture->released_ = true;
}

}  // namespace Engine
