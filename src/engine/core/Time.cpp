/*
 * Gives static access to the clock values of the current world. Without a world the getters return
 * 0, except the time scale, which is 1, and the setters do nothing.
 */
#include "engine/core/Time.h"

#include <string>

#include "engine/core/World.h"

namespace Engine {

namespace {
const TimeState* State() {
    World* w = World::Current();
    return w ? &w->time() : nullptr;
}
}  // namespace

float Time::deltaTime() { return State() ? State()->deltaTime : 0.0f; }
float Time::unscaledDeltaTime() { return State() ? State()->unscaledDeltaTime : 0.0f; }
float Time::time() { return State() ? float(State()->time) : 0.0f; }
// Keeps the full precision that time() loses: from 131072 s on, neighbouring floats are 1/64 s
// apart, about one frame at 60 per second.
double Time::timeAsDouble() { return State() ? State()->time : 0.0; }
float Time::unscaledTime() { return State() ? float(State()->unscaledTime) : 0.0f; }
float Time::realtimeSinceStartup() { return unscaledTime(); }
float Time::fixedDeltaTime() { return State() ? State()->fixedDeltaTime : 0.0f; }
float Time::fixedTime() { return State() ? float(State()->fixedTime) : 0.0f; }
float Time::timeScale() { return State() ? State()->timeScale : 1.0f; }
int Time::frameCount() { return State() ? State()->frameCount : 0; }

void Time::SetFixedDeltaTime(float seconds) {
    World* w = World::Current();
    if (!w) return;
    // Written as a negated comparison so that NaN is refused too; the old step then stays in
    // force.
    if (!(seconds > 0)) {
        Log::Error("Time: fixed step must be positive, got " + std::to_string(seconds));
        return;
    }
    w->time().fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    World* w = World::Current();
    if (!w) return;
    // Zero is accepted here, unlike for the fixed step; negative values and NaN leave the scale
    // unchanged.
    if (!(scale >= 0)) {
        Log::Error("Time: time scale must not be negative, got " + std::to_string(scale));
        return;
    }
    w->time().timeScale = scale;
}

}  // namespace Engine
