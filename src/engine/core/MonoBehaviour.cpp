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

}  // namespace Engine
