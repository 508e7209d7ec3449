/*
 * Reads UTC milliseconds through a function kept in the current world, so an override ends with
 * that world and Set does nothing when there is none.
 */
#include "engine/core/UtcClock.h"

#include <chrono>

#include "engine/core/World.h"

namespace Engine {

int64_t UtcClock::SystemNowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t UtcClock::NowMilliseconds() {
    World* w = World::Current();
    if (w && w->platform().utcNow) return w->platform().utcNow();
    return SystemNowMilliseconds();
}

void UtcClock::Set(Source source) {
    if (World* w = World::Current()) w->platform().utcNow = std::move(source);
}

}  // namespace Engine
