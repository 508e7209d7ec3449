/*
 * Passes coroutine and timed-call requests on to the world that holds this behaviour's object.
 * Timed calls are filed under the component's id, which is how they are later found or cancelled
 * as a group. Without an object or a world, requests do nothing and answer an empty Coroutine, 0
 * or false.
 */
#include "engine/core/MonoBehaviour.h"

#include "engine/core/World.h"

namespace Engine {

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    World* world = gameObject() ? gameObject()->world() : nullptr;
    if (!world) return {};
    return world->StartRoutine(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine routine) {
    if (World* world = gameObject() ? gameObject()->world() : nullptr) world->routines().Stop(routine);
}

void MonoBehaviour::StopAllCoroutines() {
    if (World* world = gameObject() ? gameObject()->world() : nullptr) world->routines().StopAll(id());
}

uint64_t MonoBehaviour::InvokeRepeating(std::function<void()> call, float time, float repeatRate) {
    World* world = gameObject() ? gameObject()->world() : nullptr;
    // The same 0 that InvokeRunner::Add gives for a refusal, so callers have one value to test.
    if (!world || isDestroyed()) return 0;
    return world->invokes().Add(id(), std::move(call), time, repeatRate);
}

void MonoBehaviour::CancelInvoke() {
    // Only marks the entries, so a repeated call may cancel itself while it runs.
    if (World* world = gameObject() ? gameObject()->world() : nullptr) world->invokes().CancelAll(id());
}

void MonoBehaviour::CancelInvoke(uint64_t invokeId) {
    // Matches by entry id alone, whichever behaviour of this world added it; 0 matches nothing.
    if (World* world = gameObject() ? gameObject()->world() : nullptr) world->invokes().Cancel(invokeId);
}

bool MonoBehaviour::IsInvoking() const {
    World* world = gameObject() ? gameObject()->world() : nullptr;
    return world && world->invokes().IsInvoking(id());
}

}  // namespace Engine
