#include "engine/ui/EventTrigger.h"

namespace Engine {

void EventTrigger::Run(EventTriggerType kind, BaseEventData& data) {
    // Entries added during the calls wait for the next event; a callback may destroy the trigger.
    const Handle<EventTrigger> self(this);
    const size_t count = triggers.size();
    for (size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID == kind) triggers[i].callback.Invoke(data);
        if (!self.Get()) return;
    }
}

}  // namespace Engine
