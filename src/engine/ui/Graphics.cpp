/*
 * Checks each requested copy and appends a description of it to the current world's list instead
 * of moving pixels. Blit and BlitMultiTap both go through Record, which does the shared checks and
 * takes the snapshot; a refused call logs an error under its own name and leaves the list as it
 * was.
 */
#include "engine/ui/Graphics.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/PerWorld.h"

namespace Engine {

namespace {

struct Blits {
    std::vector<Graphics::BlitRecord> records;
};

bool GivenBack(const Texture2D* texture) {
    // The cast gives null for a null pointer or a texture that is no render texture, so both count
    // as not given back; a null destination therefore passes as the screen.
    auto* render = dynamic_cast<const RenderTexture*>(texture);
    return render && render->temporary() && render->released();
}

void Record(const char* call, const std::shared_ptr<Texture2D>& source,
            const std::shared_ptr<RenderTexture>& destination, const std::shared_ptr<Material>& material,
            std::vector<Vector2> taps) {
    if (!source) {
        Log::Error(std::string(call) + ": no source texture; nothing copied");
        return;
    }
    if (GivenBack(source.get()) || GivenBack(destination.get())) {
        Log::Error(std::string(call) + ": a temporary texture already given back; nothing copied");
        return;
    }
    Graphics::BlitRecord r;
    r.source = source;
    r.destination = destination;
    // Sizes are copied as numbers because the record holds both textures weakly and they may be
    // gone when it is read.
    r.sourceWidth = source->width();
    r.sourceHeight = source->height();
    r.destinationWidth = destination ? destination->width() : Screen::width();
    r.destinationHeight = destination ? destination->height() : Screen::height();
    // Copied so that later changes to the caller's material don't alter what this record says was
    // used.
    if (material) r.material = Material::CopyOf(*material);
    r.taps = std::move(taps);
    r.frame = Time::frameCount();
    OfCurrentWorld<Blits>().records.push_back(std::move(r));
}

}  // namespace

void Graphics::Blit(const std::shared_ptr<Texture2D>& source,
                    const std::shared_ptr<RenderTexture>& destination,
                    const std::shared_ptr<Material>& material) {
    Record("Graphics.Blit", source, destination, material, {});
}

void Graphics::BlitMultiTap(const std::shared_ptr<Texture2D>& source,
                            const std::shared_ptr<RenderTexture>& destination,
                            const std::shared_ptr<Material>& material, std::vector<Vector2> offsets) {
    // Checked before Record, which accepts a null material as a plain copy.
    if (!material) {
        Log::Error("Graphics.BlitMultiTap: no material; nothing copied");
        return;
    }
    Record("Graphics.BlitMultiTap", source, destination, material, std::move(offsets));
}

const std::vector<Graphics::BlitRecord>& Graphics::blits() { return OfCurrentWorld<Blits>().records; }

void Graphics::ClearRecords() { OfCurrentWorld<Blits>().records.clear(); }

}  // namespace Engine
