#pragma once
// A camera image effect: the camera's image reaches its destination through `mat`.
#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/RenderTexture.h"

namespace Corvane {

class DarkenEffect : public Engine::MonoBehaviour {
public:
    std::shared_ptr<Engine::Material> mat;

    // The camera's image pass.
    void OnRenderImage(const std::shared_ptr<Engine::Texture2D>& source,
                       const std::shared_ptr<Engine::RenderTexture>& destination);
};

}  // namespace Corvane
