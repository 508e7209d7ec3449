#pragma once
// Tries the sprite geometry override: on its first frame the sprite of `red` gets its own
// current vertices and triangles applied again.
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class SpriteRenderer;
}

namespace Corvane {

class VeStest : public Engine::MonoBehaviour {
public:
    Engine::Handle<Engine::SpriteRenderer> red;

protected:
    void Start() override;
};

}  // namespace Corvane
