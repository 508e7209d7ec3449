#pragma once
// A named node of the world: an active flag, a layer, a Transform and owned components.
// Created with GameObject::Create and owned by the world; code that keeps one across a call that
// can create or destroy keeps a Handle<GameObject>.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

class World;

class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new root object in the active scene, or a child of `parent`. Needs a current world.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same with a transform of a Transform subclass (a rect transform for UI objects).
    template <class TransformType>
    requires std::derived_from<TransformType, Transform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        return CreateWithTransform(std::move(name), parent, std::make_unique<TransformType>());
    }
    static GameObject* CreateWithTransform(std::string name, Transform* parent,
                                           std::unique_ptr<Transform> transform);
    // The first active object matching `path` in hierarchy order: a name, or names separated by
    // '/' naming an object and its ancestors; a leading '/' anchors the path at a root.
    static GameObject* Find(std::string_view path);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Wakes, enables or disables the components of the subtree whose activity changes.
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // A free label ("Untagged" by default); the main camera is found by the tag "MainCamera".
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    Transform* transform() const { return transform_; }
    ObjectId id() const { return id_; }
    World* world() const { return world_; }
    // True once Destroy was asked or done.
    bool isDestroyed() const { return destroyPending_ || destroying_; }
    // Build index of the scene the object's root belongs to (-1 before any scene was loaded).
    int sceneBuildIndex() const;
    // True when the object's root is kept across scene loads.
    bool isPersistent() const;

    // Adds a component constructed from `args`. A MonoBehaviour on an active object is woken
    // (Awake, then OnEnable) before this returns. Null (and an error line) on a destroyed object
    // or for a second Transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Self first, then the descendants depth first in sibling order; inactive objects are
    // skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const;

    // Replaces the object's plain Transform by a TransformType in place, as adding a rect
    // transform does: pose, parent, sibling place, children and the transform's handle are kept.
    // Answers the existing one when it already is of that kind; null on a destroyed object.
    template <class TransformType>
    requires std::derived_from<TransformType, Transform>
    TransformType* UpgradeTransform() {
        if (auto* existing = dynamic_cast<TransformType*>(transform_)) return existing;
        return static_cast<TransformType*>(ReplaceTransform(std::make_unique<TransformType>()));
    }

    size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

private:
    friend class World;
    explicit GameObject(std::string name) : name_(std::move(name)) {}
    Component* AddComponentPtr(std::unique_ptr<Component> component);
    Transform* ReplaceTransform(std::unique_ptr<Transform> upgraded);

    // Calls f(T*) over the tree in hierarchy order until it answers false; false when stopped.
    template <class T, class F>
    bool ForEachInTree(bool includeInactive, F& f) const;

    std::string name_;
    World* world_ = nullptr;
    ObjectId id_{};
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    int scene_ = -1;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;  // meaningful on roots
    bool destroyPending_ = false;
    bool destroying_ = false;
};

// --- templates ------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        Log::Error("AddComponent: \"" + name_ + "\" already has a Transform");
        return nullptr;
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(AddComponentPtr(std::move(component)));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T, class F>
bool GameObject::ForEachInTree(bool includeInactive, F& f) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            if (!f(t)) return false;
        }
    }
    for (Transform* child : transform_->children()) {
        if (!child->gameObject()->ForEachInTree<T>(includeInactive, f)) return false;
    }
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    auto take = [&](T* t) {
        found = t;
        return false;
    };
    ForEachInTree<T>(includeInactive, take);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto add = [&](T* t) {
        out.push_back(t);
        return true;
    };
    ForEachInTree<T>(includeInactive, add);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

// Helpers of Object's templates, defined by the world.
const std::vector<GameObject*>& RootObjectsOfCurrentWorld();

// Copies the tree of `original`'s object; answers the copy of `original` (null when its type
// has no clone hook).
Component* InstantiateComponentTree(const Component* original, Transform* parent);

template <class T>
requires std::derived_from<T, Component> T* Object::Instantiate(const T* original, Transform* parent) {
    return static_cast<T*>(InstantiateComponentTree(original, parent));
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : RootObjectsOfCurrentWorld()) {
        if (root->isDestroyed()) continue;
        for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (GameObject* root : RootObjectsOfCurrentWorld()) {
        if (root->isDestroyed()) continue;
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace Engine
