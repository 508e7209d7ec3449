/*
 * Lends out temporary render textures from a pool kept per world and takes them back for reuse. A
 * request first searches the free list and creates a texture only when nothing matches. The flags
 * on the texture, not the pool, decide whether a return is accepted, and the world serial stamped
 * at creation decides whether it goes back on the list.
 */
#include "engine/ui/RenderTexture.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {
struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> free;  // oldest first
    int inUse = 0;
};

// Gives 0 when there is no current world, so textures made then carry 0 as their pool's serial.
uint32_t CurrentWorldSerial() {
    World* world = World::Current();
    return world ? world->serial() : 0;
}

bool ValidSamples(int samples) {
    if (samples == 1 || samples == 2 || samples == 4 || samples == 8) return true;
    Log::Error("RenderTexture: " + std::to_string(samples) + " anti-aliasing samples refused");
    return false;
}
}  // namespace

void RenderTexture::SetAntiAliasing(int samples) {
    if (ValidSamples(samples)) antiAliasing_ = samples;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format, int antiAliasing) {
    TemporaryPool& pool = OfCurrentWorld<TemporaryPool>();
    // Counted before the search, so a reused and a new texture both balance the decrement in
    // ReleaseTemporary.
    ++pool.inUse;
    const int samples = ValidSamples(antiAliasing) ? antiAliasing : 1;  // a refused count makes 1
    for (auto it = pool.free.begin(); it != pool.free.end(); ++it) {
        RenderTexture& t = **it;
        if (t.width() == width && t.height() == height && t.depth_ == depth && t.format_ == format &&
            t.antiAliasing_ == samples) {
            // The pointer is moved out before its slot is erased. Erasing keeps the order of the
            // rest, so the scan from the front still finds the oldest match first.
            auto texture = std::move(*it);
            pool.free.erase(it);
            // Without this reset the next ReleaseTemporary would take the texture for one already
            // returned and ignore it.
            texture->released_ = false;
            return texture;
        }
    }
    auto texture = std::make_shared<RenderTexture>(width, height, depth, format);
    texture->temporary_ = true;
    texture->poolWorld_ = CurrentWorldSerial();
    texture->antiAliasing_ = samples;
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    if (!texture->temporary_) {
        Log::Warning("RenderTexture: released a texture that is not temporary; ignored");
        return;
    }
    if (texture->released_) {
        Log::Warning("RenderTexture: released a temporary texture twice; ignored");
        return;
    }
    texture->released_ = true;
    // A texture of an earlier world's pool is only marked: that pool is gone.
    if (texture->poolWorld_ != CurrentWorldSerial()) return;
    TemporaryPool& pool = OfCurrentWorld<TemporaryPool>();
    --pool.inUse;
    pool.free.push_back(texture);
}

int RenderTexture::temporariesInUse() { return OfCurrentWorld<TemporaryPool>().inUse; }

}  // namespace Engine
