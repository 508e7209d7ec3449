/*
 * Keeps script callbacks as entries in the trigger's own list, so adding, finding and removing all
 * work on that list and no state is held here.
 */
#include "ui/framework/EventTriggerCsListener.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Corvane {

namespace {

Engine::EventTrigger* TriggerOf(Engine::GameObject* go) {
    return go && !go->isDestroyed() ? go->GetComponent<Engine::EventTrigger>() : nullptr;
}

}  // namespace

void EventTriggerCsListener::AddTriggerEntry(int32_t id, Engine::GameObject* go, const ScriptRef& fn) {
    if (!Engine::EventTrigger::IsTriggerId(id)) {
        Engine::Log::Error("EventTriggerCsListener.AddTriggerEntry: no event kind " + std::to_string(id));
        return;
    }
    // Checked before the trigger is looked up, so a dead function never causes one to be added.
    if (!IsAlive(fn) || !go || go->isDestroyed()) return;
    Engine::EventTrigger* trigger = TriggerOf(go);
    if (!trigger) trigger = go->AddComponent<Engine::EventTrigger>();
    if (!trigger) return;
    Engine::EventTrigger::Entry entry;
    entry.eventID = Engine::EventTriggerType(id);
    // The function reference is captured by value, because the entry outlives this call.
    entry.callback.AddListener([fn](Engine::BaseEventData& data) {
        if (const auto* pointer = dynamic_cast<const Engine::PointerEventData*>(&data)) {
            UiScript::Call(fn, pointer);
        } else {
            UiScript::Call(fn, std::monostate{});
        }
    });
    trigger->triggers.push_back(std::move(entry));
}

bool EventTriggerCsListener::Contains(int32_t id, Engine::GameObject* go) {
    Engine::EventTrigger* trigger = TriggerOf(go);
    if (!trigger) return false;
    for (const auto& e : trigger->triggers)
        if (int32_t(e.eventID) == id) return true;
    return false;
}

// Takes out one entry per call: if an id was added twice, two calls are needed. The function is
// not compared, so the oldest entry goes first.
void EventTriggerCsListener::ReMove(int32_t id, Engine::GameObject* go) {
    Engine::EventTrigger* trigger = TriggerOf(go);
    if (!trigger) return;
    for (auto it = trigger->triggers.begin(); it != trigger->triggers.end(); ++it) {
        if (int32_t(it->eventID) == id) {
            // Erasing invalidates the iterator, so the loop must end here.
            trigger->triggers.erase(it);
            return;
        }
    }
}

}  // namespace Corvane
