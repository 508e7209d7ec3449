#pragma once
// Delivery of an event to the handler components of an object: every enabled behaviour on it that
// implements the handler interface, in component order. An exception escaping a handler is logged.
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class ExecuteEvents {
public:
    template <class H>
    static bool CanHandle(const GameObject* object) {
        if (!object || object->isDestroyed()) return false;
        for (MonoBehaviour* b : object->GetComponents<MonoBehaviour>()) {
            if (b->isActiveAndEnabled() && dynamic_cast<H*>(b)) return true;
        }
        return false;
    }

    // The first object at or above `start` with a handler of that kind; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* start) {
        for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent()) {
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

    // Calls f(handler) on each handler of the object; false when it has none.
    template <class H, class F>
    static bool Execute(GameObject* object, F&& f) {
        if (!CanHandle<H>(object)) return false;
        const Handle<GameObject> alive(object);
        for (MonoBehaviour* b : object->GetComponents<MonoBehaviour>()) {
            if (!alive.Get()) break;
            if (!b->isActiveAndEnabled()) continue;
            H* handler = dynamic_cast<H*>(b);
            if (!handler) continue;
            try {
                f(*handler);
            } catch (const std::exception& error) {
                Log::Error("exception in an event handler of \"" + object->name() + "\": " + error.what());
            } catch (...) {
                Log::Error("unknown exception in an event handler of \"" + object->name() + "\"");
            }
        }
        return true;
    }

    // Delivers to the first object at or above `start` that handles it; answers that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* start, F&& f) {
        GameObject* target = GetEventHandler<H>(start);
        if (target) Execute<H>(target, f);
        return target;
    }
};

}  // namespace Engine
