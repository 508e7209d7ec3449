#pragma once
// A reference from an authored component to an object or a component of its own tree (a page's
// node, canvas or renderer). The pool hands out copies of a page, and a copy must refer to its own
// nodes, not to those of the page it was copied from: the copy constructor of the holding
// component records where the target sits (child places from a root, and the component's place
// among the components of its type) and the copy finds it again the first time it is used. The
// root is the holder's own object when the target is below it, else the root of the tree being
// copied (the holder's copy climbs to it first), so a tab's reference to a node beside it in the
// page lands on the copied page's node. A target outside the copied tree stays as it is.
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Corvane {

class TreeRef {
public:
    TreeRef() = default;
    TreeRef(Engine::GameObject* object) : object_(object) {}
    TreeRef(Engine::Component* component)
        : object_(component ? component->gameObject() : nullptr), component_(component), isComponent_(true) {}

    // The target's object (also for a component); null when gone or unresolved.
    Engine::GameObject* object() const { return pending_ ? nullptr : object_.Get(); }
    // The component; null for an object reference.
    Engine::Component* component() const { return pending_ ? nullptr : component_.Get(); }
    bool isComponent() const { return isComponent_; }
    // The target is there: the component for a component reference, else the object.
    bool alive() const { return isComponent_ ? component() != nullptr : object() != nullptr; }
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(component());
    }

    // The same reference for a copy of the tree of `originalRoot`.
    TreeRef ForCopy(const Engine::Transform* originalRoot) const;
    // Finds a recorded place below the copy's root; nothing for a resolved reference.
    void Resolve(const Engine::Transform* copyRoot);
    bool pending() const { return pending_; }

private:
    Engine::Handle<Engine::GameObject> object_;
    Engine::Handle<Engine::Component> component_;
    bool isComponent_ = false;
    bool pending_ = false;
    int up_ = 0;             // levels from the holder up to the root the path starts at
    std::vector<int> path_;  // child places from the root down
    std::type_index type_ = typeid(void);
    int slot_ = 0;  // among the object's components of that type
};

}  // namespace Corvane
