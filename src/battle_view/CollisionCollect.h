#pragma once
// Reports the objects entering a tall trigger box on its object to a stored callback.
#include <functional>

#include "engine/core/MonoBehaviour.h"
#include "engine/physics/BoxCollider.h"

namespace Corvane {

class CollisionCollect : public Engine::MonoBehaviour, public Engine::ITriggerHandler {
public:
    using Handler = std::function<void(Engine::GameObject*)>;
    Handler _CollisionHanlder;

    void StartCollect(Handler callback) { _CollisionHanlder = std::move(callback); }

    // First frame: the box collider becomes 1 x 8 x 1 standing on the object.
    void Start() override;
    void OnTriggerEnter(Engine::BoxCollider* other) override;
    void OnTriggerExit(Engine::BoxCollider*) override {}
};

}  // namespace Corvane
