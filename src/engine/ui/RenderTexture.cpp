#include "engine/ui/RenderTexture.h"

#include <string>

#include "engine/core/Log.h"

namespace Engine {

void RenderTexture::SetAntiAliasing(int samples) {
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8) {
        Log::Error("RenderTexture: " + std::to_string(samples) + " anti-aliasing samples refused");
        return;
    }
    antiAliasing_ = samples;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format, int antiAliasing) {
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format);
    texture->temporary_ = true;
    texture->SetAntiAliasing(antiAliasing);
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    if (!texture->temporary_) {
        Log::Warning("RenderTexture: released a texture that is not temporary; ignored");
        return;
    }
    texture->released_ = true;
}

}  // namespace Engine
