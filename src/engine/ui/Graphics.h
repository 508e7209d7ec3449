#pragma once
// Copies between textures through a material, recorded (headless, nothing is drawn): what was
// read, what was written, the sizes of both, the material's shader and properties as they were at
// the call, and the texel offsets of a multi-tap pass. Records belong to the current world and
// stay until ClearRecords.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class Graphics {
public:
    struct BlitRecord {
        std::weak_ptr<Texture2D> source;
        std::weak_ptr<RenderTexture> destination;  // empty: the screen
        int sourceWidth = 0, sourceHeight = 0;
        int destinationWidth = 0, destinationHeight = 0;
        // A copy of the material at the call; null for a plain scaled copy.
        std::shared_ptr<Material> material;
        std::vector<Vector2> taps;  // texel offsets; empty for a single-tap pass
        int frame = 0;              // the engine frame it was asked in
    };

    // Copies `source` into `destination` (the screen when null), scaled to fit, through
    // `material` when one is given. A missing source, or a temporary texture already given back
    // as either end, is refused with an error line and not recorded.
    static void Blit(const std::shared_ptr<Texture2D>& source,
                     const std::shared_ptr<RenderTexture>& destination,
                     const std::shared_ptr<Material>& material = nullptr);
    // The same pass sampling the source once per offset (in texels) through `material`, which it
    // needs: without one the call is refused with an error line.
    static void BlitMultiTap(const std::shared_ptr<Texture2D>& source,
                             const std::shared_ptr<RenderTexture>& destination,
                             const std::shared_ptr<Material>& material, std::vector<Vector2> offsets);

    static const std::vector<BlitRecord>& blits();
    static void ClearRecords();
};

}  // namespace Engine
