/*
 * Passes the engine's frame and physics phases on to global Lua functions, skipping the call when
 * no open state is set.
 */
#include "engine/lua/LuaLooper.h"

#include "engine/core/Time.h"
#include "engine/lua/LuaCoroutine.h"

namespace Engine {

void LuaLooper::Update() { OnUpdate(Time::deltaTime(), Time::unscaledDeltaTime()); }
void LuaLooper::LateUpdate() { OnLateUpdate(); }
void LuaLooper::FixedUpdate() { OnFixedUpdate(Time::fixedDeltaTime()); }

void LuaLooper::OnUpdate(float deltaTime, float unscaledDeltaTime) {
    if (!IsRunning()) return;
    LuaCoroutine::Tick(*state_, deltaTime);
    // Asked again because the state may have been closed or dropped during the tick.
    if (!IsRunning()) return;
    state_->CallIfPresent("Update", deltaTime, unscaledDeltaTime);
}

void LuaLooper::OnLateUpdate() {
    if (IsRunning()) state_->CallIfPresent("LateUpdate");
}

void LuaLooper::OnFixedUpdate(float fixedDeltaTime) {
    if (IsRunning()) state_->CallIfPresent("FixedUpdate", fixedDeltaTime);
}

}  // namespace Engine
