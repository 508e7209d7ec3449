#include "engine/lua/LuaLooper.h"

#include "engine/lua/LuaCoroutine.h"

namespace Engine {

void LuaLooper::Update(float deltaTime, float unscaledDeltaTime) {
    if (!IsRunning()) return;
    LuaCoroutine::Tick(*state_, deltaTime);
    if (!IsRunning()) return;
    state_->CallIfPresent("Update", deltaTime, unscaledDeltaTime);
}

void LuaLooper::LateUpdate() {
    if (IsRunning()) state_->CallIfPresent("LateUpdate");
}

void LuaLooper::FixedUpdate(float fixedDeltaTime) {
    if (IsRunning()) state_->CallIfPresent("FixedUpdate", fixedDeltaTime);
}

}  // namespace Engine
