#pragma once
// Script-calling entries on an object's event trigger: each added entry calls its function with
// the event's pointer data (nil for other event data) while the function lives.
#include <cstdint>

#include "engine/ui/EventTrigger.h"
#include "ui/framework/UiScript.h"

namespace Corvane {

class EventTriggerCsListener {
public:
    static int32_t GetEventTriggerId(Engine::EventTriggerType kind) { return int32_t(kind); }
    // Appends one entry of that id (the trigger is added when missing); nothing for a missing
    // object or a dead function; an id outside 0-16 is refused with a log line.
    static void AddTriggerEntry(int32_t id, Engine::GameObject* go, const ScriptRef& fn);
    static bool Contains(int32_t id, Engine::GameObject* go);
    // Removes the first entry of that id; nothing when there is none.
    static void ReMove(int32_t id, Engine::GameObject* go);
};

}  // namespace Corvane
