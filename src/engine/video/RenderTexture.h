#pragma once
// A render texture: headless, only what it was asked to be (size, depth buffer, format) and
// whether it was given back. Shown by a raw image like any texture.
#include <memory>

#include "engine/assets/Texture2D.h"

namespace Engine {

enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, Default };

class RenderTexture : public Texture2D {
public:
    RenderTexture(int width, int height, int depth, RenderTextureFormat format)
        : Texture2D("RenderTexture", TextureData{width, height}), depth_(depth), format_(format) {}

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    bool released() const { return released_; }

    // A texture from the engine's temporary pool; ReleaseTemporary gives it back.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth, RenderTextureFormat format);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

private:
    int depth_;
    RenderTextureFormat format_;
    bool released_ = false;
};

}  // namespace Engine
