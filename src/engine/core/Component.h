#pragma once
// A part of a GameObject. The object owns its components; a component lives from AddComponent
// until it or its object is destroyed. Code outside the object keeps a Handle, not a pointer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Engine {

class World;

class Component : public Object {
public:
    ~Component() override = default;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    ComponentId id() const { return id_; }
    // True once Destroy was asked or done.
    bool isDestroyed() const { return destroyPending_ || destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Per-type clone hook used by Instantiate. A type that should be copied overrides it, usually
    // as `return std::make_unique<MyType>(*this);` (the copy constructor of Component gives the
    // copy a fresh identity). The default answers null: the copy goes without this component.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    Component() = default;
    Component(const Component&) : Object() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    ComponentId id_{};
    bool destroyPending_ = false;
    bool destroying_ = false;
};

}  // namespace Engine
