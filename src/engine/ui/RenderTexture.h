#pragma once
// A render texture: headless, only what it was asked to be (size, depth buffer bits, format,
// anti-aliasing samples) and whether it was given back. Shown by a raw image like any texture, and
// drawn into by a camera whose target it is.
#include <cstdint>
#include <memory>

#include "engine/assets/Texture2D.h"

namespace Engine {

enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, Default };

class RenderTexture : public Texture2D {
public:
    // A texture of its own (not from the temporary pool).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default)
        : Texture2D("RenderTexture", TextureData{width, height}), depth_(depth), format_(format) {}

    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    int antiAliasing() const { return antiAliasing_; }
    // 1, 2, 4 or 8 samples; other values are refused (logged).
    void SetAntiAliasing(int samples);
    bool temporary() const { return temporary_; }
    bool released() const { return released_; }
    // Freed for good by its owner; the record stays and says so.
    void Destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }

    // A texture from the current world's temporary pool: one given back earlier with the same
    // size, depth, format and samples when there is one (the oldest), else a new one.
    // ReleaseTemporary gives it back for reuse. Giving back one that is not from the pool, or one
    // already given back, is logged and ignored, so a texture is never handed out twice.
    static std::shared_ptr<RenderTexture> GetTemporary(
        int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default,
        int antiAliasing = 1);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporaries of the current world handed out and not given back (leak checks).
    static int temporariesInUse();

private:
    int depth_;
    RenderTextureFormat format_;
    int antiAliasing_ = 1;
    bool temporary_ = false;
    bool released_ = false;
    bool destroyed_ = false;
    uint32_t poolWorld_ = 0;  // the world whose pool made it
};

}  // namespace Engine
