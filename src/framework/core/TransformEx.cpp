/*
 * Resets transforms and finds objects by name, going from the current world's top-level objects
 * down a path.
 */
#include "framework/core/TransformEx.h"

#include "engine/core/World.h"

namespace Corvane {

void TransformEx::Reset(Engine::Transform* node) {
    if (node == nullptr) return;
    node->SetLocalPosition(Engine::Vector3{});
    node->SetLocalRotation(Engine::Quaternion::identity());
    node->SetLocalScale(Engine::Vector3::one());
}

Engine::GameObject* TransformEx::FindRoot(std::string_view rootName) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return nullptr;
    for (Engine::GameObject* root : world->rootObjects()) {
        // A root marked destroyed is passed over, so a live object of the same name can still be
        // found; among duplicates the first listed wins.
        if (!root->isDestroyed() && root->name() == rootName) return root;
    }
    return nullptr;
}

Engine::GameObject* TransformEx::Find(std::string_view rootName, std::string_view name) {
    Engine::GameObject* root = FindRoot(rootName);
    if (root == nullptr) return nullptr;
    Engine::Transform* found = root->transform()->Find(name);
    return found ? found->gameObject() : nullptr;
}

}  // namespace Corvane
