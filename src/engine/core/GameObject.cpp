#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace Engine {

GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), parent, nullptr);
}

GameObject* GameObject::CreateWithTransform(std::string name, Transform* parent,
                                            std::unique_ptr<Transform> transform) {
    World* world = World::Current();
    if (!world) {
        Log::Error("GameObject::Create: no world");
        return nullptr;
    }
    return world->CreateObject(std::move(name), parent, std::move(transform));
}

GameObject* GameObject::Find(std::string_view path) {
    World* world = World::Current();
    return world ? world->Find(path) : nullptr;
}

void GameObject::SetActive(bool active) {
    if (world_ && !destroying_) world_->SetActive(this, active);
}

int GameObject::sceneBuildIndex() const { return transform_->root()->gameObject()->scene_; }

bool GameObject::isPersistent() const { return transform_->root()->gameObject()->persistent_; }

Component* GameObject::AddComponentPtr(std::unique_ptr<Component> component) {
    if (!world_) return nullptr;
    return world_->AddComponentTo(this, std::move(component));
}

}  // namespace Engine
