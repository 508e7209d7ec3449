// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/VeStest.h"

#include "engine/core/Log.h"
#include "engine/ui/SpriteRenderer.h"

namespace Corvane {

void VeStest::Start() {
    Engine::SpriteRenderer* renderer = red.Get();
    Engine::Sprite* sprite = renderer ? renderer->sprite().get() : nullptr;
    if (!sprite) {
        Engine::Log::Error(renderer ? "VeStest: red has no sprite" : "VeStest: no sprite renderer in red");
        return;
    }
    sprite->OverrideGeometry(sprite->vertices(), sprite->triangles());
}

}  // namespace Corvane
