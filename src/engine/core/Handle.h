#pragma once
// Handles refer to objects and components without owning them. A handle is a slot index plus the
// slot's generation and the identity of the world that made it; index 0 is never a live slot, so a
// default handle is null. Once the target is destroyed every lookup answers null, also after its
// slot is reused by a newer object, and a handle of another world (an ended one included) answers
// null in the current world.
#include <cstdint>
#include <type_traits>

namespace Engine {

class GameObject;
class Component;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t world = 0;  // World::serial() of the world that made it
    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

struct ComponentId {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t world = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(ComponentId, ComponentId) = default;
};

// Lookups in the current world; null for a stale or null id, an id of another world, or when no
// world exists.
GameObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);
ObjectId IdOf(const GameObject* object);
ComponentId IdOf(const Component* component);

// A typed handle to a GameObject or a component of type T.
// Get() is borrowed: do not keep the pointer across a call that can create or destroy.
template <class T>
class Handle {
public:
    using Id = std::conditional_t<std::is_same_v<T, GameObject>, ObjectId, ComponentId>;

    Handle() = default;
    Handle(T* target) : id_(target ? IdOf(target) : Id{}) {}
    static Handle FromId(Id id) {
        Handle h;
        h.id_ = id;
        return h;
    }

    T* Get() const {
        if (!id_) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return ResolveObject(id_);
        } else {
            return static_cast<T*>(ResolveComponent(id_));
        }
    }
    // True while the target is alive.
    explicit operator bool() const { return Get() != nullptr; }
    // Runs f(target) when the target is alive; a stale handle does nothing. Returns whether it ran.
    template <class F>
    bool Call(F&& f) const {
        T* target = Get();
        if (!target) return false;
        f(*target);
        return true;
    }
    Id id() const { return id_; }
    void Reset() { id_ = Id{}; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    Id id_{};
};

}  // namespace Engine
