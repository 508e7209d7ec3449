#pragma once
// Base of GameObject and every component, and home of the engine's object-level operations, so
// that component code calls Destroy(gameObject()) or Instantiate(prefab) as it would on the engine.
// All of them act on the current world and are no-ops for null.
#include <concepts>
#include <vector>

namespace Engine {

class GameObject;
class Component;
class Transform;

class Object {
public:
    virtual ~Object() = default;

    // Destroys at the end of the current frame (the next frame when called between frames).
    // Destroying an object destroys its children and components. The Transform cannot be
    // destroyed apart from its object.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Destroys now: OnDisable and OnDestroy run before this returns. For teardown.
    static void DestroyImmediate(GameObject* object);
    static void DestroyImmediate(Component* component);

    // Copies an object tree (name of the copy gets "(Clone)"), with each component copied by its
    // Clone hook; the copy is parented under `parent` (a root when null) and woken like a new object.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // Copies the component's object tree and answers the copy's component at the same place.
    template <class T>
    requires std::derived_from<T, Component>
    static T* Instantiate(const T* original, Transform* parent = nullptr);

    // Keeps the object's root across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // Components of type T in loaded objects, in hierarchy order (roots in creation order, each
    // tree depth first by sibling order, components in the order they were added).
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

protected:
    Object() = default;
    Object(const Object&) = default;
};

}  // namespace Engine
