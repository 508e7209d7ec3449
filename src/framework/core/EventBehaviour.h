#pragma once
// Base of the simulation objects (roles, items, badge groups): each carries its own listener
// maps keyed by B_EventType, so a view listens to one object without filtering. Handler chains
// follow the global bus's rules (order added, duplicates run twice, removal takes the most
// recently added equal handler, a run works on the handlers present when it started). The maps
// go with the object; a handler bound to an engine component is skipped once that component is
// destroyed. One thread: the object's owner's.
#include <algorithm>
#include <cstdint>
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
        if (Check(type) && callback) Chain(eventMap, keys_, type).Add(callback);
    }
    virtual void RemoveEventListener(B_EventType type, const Callback& callback) {
        if (auto* chain = Find(eventMap, type)) chain->Remove(callback);
    }
    virtual void DispatchEvent(B_EventType type) {
        if (!Keyed(keys_, type)) return;
        if (auto* chain = Find(eventMap, type)) chain->Invoke();
    }
    virtual void AddEventListener(B_EventType type, const CallbackT& callback) {
        if (Check(type) && callback) Chain(eventMapO, keysO_, type).Add(callback);
    }
    virtual void RemoveEventListener(B_EventType type, const CallbackT& callback) {
        if (auto* chain = Find(eventMapO, type)) chain->Remove(callback);
    }
    virtual void DispatchEvent(B_EventType type, const T& data) {
        if (!Keyed(keysO_, type)) return;
        if (auto* chain = Find(eventMapO, type)) chain->Invoke(data);
    }
    // Clears both maps.
    virtual void OnDestroy() {
        eventMap.clear();
        eventMapO.clear();
        keys_ = keysO_ = 0;
    }
    // Whether the map of payload handlers has a chain for type (once added, a chain stays,
    // emptied or not, until OnDestroy).
    bool HasPayloadChain(B_EventType type) const { return Keyed(keysO_, type); }

protected:
    template <class... Args>
    using Map = std::vector<std::pair<B_EventType, HandlerChain<Args...>>>;
    Map<> eventMap;
    Map<const T&> eventMapO;

private:
    static_assert(kB_EventTypeCount <= 64, "one bit per event id");
    // One bit per event id that has a chain in the map: a dispatch to an id nobody listens to
    // (most of a headless battle's) answers without walking the map.
    uint64_t keys_ = 0;
    uint64_t keysO_ = 0;
    static bool Keyed(uint64_t keys, B_EventType type) {
        return IsValidEventType(type) && (keys >> static_cast<int32_t>(type) & 1) != 0;
    }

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
    static HandlerChain<Args...>& Chain(Map<Args...>& map, uint64_t& keys, B_EventType type) {
        if (auto* chain = Find(map, type)) return *chain;
        keys |= uint64_t(1) << static_cast<int32_t>(type);
        return map.emplace_back(type, HandlerChain<Args...>()).second;
    }
};

}  // namespace Corvane
