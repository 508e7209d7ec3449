/*
 * Implements the parts of GameObject that need the World: creation, lookup, activation and adding
 * components are passed to it, while swapping the transform is done here directly on the world's
 * slots. The Transform is held both as transform_ and as components_[0], and the two must always
 * name the same component.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace Engine {

// Removal runs from the back, so the Transform in slot 0 is destroyed last.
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
    // A merely pending destroy still lets the flag change; once destruction is under way the call
    // is ignored.
    if (world_ && !destroying_) world_->SetActive(this, active);
}

// Read from the root, so a child moved under another root reports that root's scene without being
// updated itself.
int GameObject::sceneBuildIndex() const { return transform_->root()->gameObject()->scene_; }

bool GameObject::isPersistent() const { return transform_->root()->gameObject()->persistent_; }

Component* GameObject::AddComponentPtr(std::unique_ptr<Component> component) {
    if (!world_) return nullptr;
    return world_->AddComponentTo(this, std::move(component));
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> upgraded) {
    if (!world_ || isDestroyed()) {
        Log::Error("UpgradeTransform: the object is destroyed");
        return nullptr;
    }
    Transform* old = transform_;
    Transform* fresh = upgraded.get();
    fresh->localPosition_ = old->localPosition_;
    fresh->localRotation_ = old->localRotation_;
    fresh->localScale_ = old->localScale_;
    fresh->parent_ = old->parent_;
    fresh->children_ = std::move(old->children_);
    old->children_.clear();
    old->parent_ = nullptr;
    for (Transform* child : fresh->children_) child->parent_ = fresh;
    if (fresh->parent_) {
        // Overwriting the entry in place keeps the sibling order; removing and appending would
        // move the object to the end.
        for (Transform*& sibling : fresh->parent_->children_) {
            if (sibling == old) sibling = fresh;
        }
    }
    // The new transform takes the old one's slot, so handles to it stay valid.
    fresh->gameObject_ = this;
    // Id and slot must change hands together, since a handle finds the transform through the
    // slot's component pointer.
    fresh->id_ = old->id_;
    world_->componentSlots_[old->id_.index].component = fresh;
    world_->NoteHierarchyChanged();  // the children's parent is of another kind now
    // Detaches the old transform, so a pointer still held to it no longer leads to this object.
    old->id_ = {};
    old->gameObject_ = nullptr;
    // The old memory waits until no callback can still be using it.
    world_->deadComponents_.push_back(std::move(components_[0]));
    // The old pointer has to be moved out of this slot first, or this assignment would delete it
    // at once.
    components_[0] = std::move(upgraded);
    transform_ = fresh;
    return fresh;
}

}  // namespace Engine
