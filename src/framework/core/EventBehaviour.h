#pragma once
// Base of the simulation objects (roles, items, badge groups): each carries its own listener
// maps keyed by B_EventType, so a view listens to one object without filtering. Handler chains
// follow the global bus's rules (order added, duplicates run twice, removal takes the most
// recently added equal handler, a run works on the handlers present when it started). The maps
// go with the object; a handler bound to an engine component is skipped once that component is
// destroyed. One thread: the object's owner's.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/B_EventType.h"
#include "framework/core/HandlerChain.h"

namespace Corvane {

template <class T>
class EventBehaviour {
public:
    using Callback = Delegate<>;
    using CallbackT = Delegate<const T&>;

    virtual ~EventBehaviour() = default;

    virtual void AddEventListener(B_EventType type, const Callback& callback) {
        if (Check(type) && callback) Chain(eventMap, type).Add(callback);
    }
    virtual void RemoveEventListener(B_EventType type, const Callback& callback) {
        if (auto* chain = Find(eventMap, type)) chain->Remove(callback);
    }
    virtual void DispatchEvent(B_EventType type) {
        if (auto* chain = Find(eventMap, type)) chain->Invoke();
    }
    virtual void AddEventListener(B_EventType type, const CallbackT& callback) {
        if (Check(type) && callback) Chain(eventMapO, type).Add(callback);
    }
    virtual void RemoveEventListener(B_EventType type, const CallbackT& callback) {
        if (auto* chain = Find(eventMapO, type)) chain->Remove(callback);
    }
    virtual void DispatchEvent(B_EventType type, const T& data) {
        if (auto* chain = Find(eventMapO, type)) chain->Invoke(data);
    }
    // Clears both maps.
    virtual void OnDestroy() {
        eventMap.clear();
        eventMapO.clear();
    }

protected:
    template <class... Args>
    using Map = std::vector<std::pair<B_EventType, HandlerChain<Args...>>>;
    Map<> eventMap;
    Map<const T&> eventMapO;

private:
    static bool Check(B_EventType type) {
        if (IsValidEventType(type)) return true;
        Engine::Log::Error("EventBehaviour: unknown event id " + std::to_string(static_cast<int32_t>(type)));
        return false;
    }
    template <class... Args>
    static HandlerChain<Args...>* Find(Map<Args...>& map, B_EventType type) {
        auto it = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.first == type; });
        return it == map.end() ? nullptr : &it->second;
    }
    template <class... Args>
    static HandlerChain<Args...>& Chain(Map<Args...>& map, B_EventType type) {
        if (auto* chain = Find(map, type)) return *chain;
        return map.emplace_back(type, HandlerChain<Args...>()).second;
    }
};

}  // namespace Corvane
