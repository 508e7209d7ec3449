/*
 * Passes pointer events on to whichever delegates are set, handing them the listener's own object.
 */
#include "ui/framework/EventListener.h"

#include "engine/core/GameObject.h"

namespace Corvane {

EventListener* EventListener::Get(Engine::GameObject* go) {
    if (!go || go->isDestroyed()) return nullptr;
    if (auto* listener = go->GetComponent<EventListener>()) return listener;
    return go->AddComponent<EventListener>();
}

void EventListener::OnPointerClick(Engine::PointerEventData& data) {
    // A double click reaches both delegates: its first click arrives with count 1 and runs
    // `onClick`, the second runs `onDoubleClick`.
    const EventDelegate& call = data.clickCount == 1 ? onClick : onDoubleClick;
    if (call) call(gameObject());
}

void EventListener::OnPointerDown(Engine::PointerEventData&) {
    if (onPress) onPress(gameObject(), true);
}

void EventListener::OnPointerUp(Engine::PointerEventData&) {
    if (onPress) onPress(gameObject(), false);
}

void EventListener::OnPointerExit(Engine::PointerEventData&) {
    if (onPointerExit) onPointerExit(gameObject());
}

}  // namespace Corvane
