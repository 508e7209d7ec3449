#pragma once
// Makes the object's image blink without end: from its first frame the alpha fades to 0 over 1 s,
// back to 1 over 1 s, and again (the tween package's default ease).
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"

namespace Engine {
class Image;
}  // namespace Engine

namespace Corvane {

class ImageColorFade : public Engine::MonoBehaviour {
public:
    // Taken when the component is created.
    Engine::Handle<Engine::GameObject> obj;
    Engine::Handle<Engine::Transform> trans;
    Engine::Handle<Engine::Image> target;

    void Awake() override;
    void Start() override;

    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ImageColorFade>(); }
};

}  // namespace Corvane
