/*
 * Sizes its object's box collider at start and hands whatever enters it to the stored callback.
 */
#include "battle_view/CollisionCollect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane {

void CollisionCollect::Start() {
    Engine::BoxCollider* box = GetComponent<Engine::BoxCollider>();
    if (box == nullptr) {
        Engine::Log::Warning("CollisionCollect: no box collider on " + gameObject()->name());
        return;
    }
    box->SetSize({1, 8, 1});
    // A centre at half the height of 8 puts the bottom at local y 0.
    box->SetCenter({0, 4, 0});
}

void CollisionCollect::OnTriggerEnter(Engine::BoxCollider* other) {
    if (other != nullptr && _CollisionHanlder) _CollisionHanlder(other->gameObject());
}

}  // namespace Corvane
