/*
 * A click is raycast again at its own position, and the same event data goes to one object under
 * the top one. The flag spans that nested call, so a click arriving here meanwhile ends at once.
 */
#include "ui/framework/PassUI.h"

#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace Corvane {

void PassUI::OnPointerClick(Engine::PointerEventData& data) {
    if (hasPassedEvent) return;
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (!events) return;
    hasPassedEvent = true;
    // The handler called below may destroy this component, so the flag is reset through a handle,
    // not through `this`.
    const Engine::Handle<PassUI> self(this);
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(data.position, hits);
    const Engine::GameObject* top = data.pointerCurrentRaycast.object();
    for (const Engine::RaycastResult& hit : hits) {
        Engine::GameObject* below = hit.object();
        if (!below || below == top) continue;
        Engine::ExecuteEvents::ExecuteHierarchy<Engine::IPointerClickHandler>(
            below, [&](Engine::IPointerClickHandler& h) { h.OnPointerClick(data); });
        // Only the first other hit is tried, even if no click handler was found from it upwards.
        break;
    }
    if (PassUI* alive = self.Get()) alive->hasPassedEvent = false;
}

}  // namespace Corvane
