/*
 * Draws the source image into the destination in a single blit, whose look is decided by `mat`.
 */
#include "battle_view/DarkenEffect.h"

#include "engine/ui/Graphics.h"

namespace Corvane {

void DarkenEffect::OnRenderImage(const std::shared_ptr<Engine::Texture2D>& source,
                                 const std::shared_ptr<Engine::RenderTexture>& destination) {
    Engine::Graphics::Blit(source, destination, mat);
}

}  // namespace Corvane
