#pragma once
#include "engine/lua/LuaState.h"

namespace Engine {

// Gives the scripts their per-frame calls, at the phases its owner drives: Update(deltaTime,
// unscaledDeltaTime) once per frame after the coroutine waits have advanced, LateUpdate() once after
// the frame's updates, FixedUpdate(fixedDeltaTime) once per physics step. Each is a global function
// the scripts may define, looked up at each call; a missing one is skipped silently.
class LuaLooper {
public:
    explicit LuaLooper(LuaState& state) : state_(&state) {}
    void Update(float deltaTime, float unscaledDeltaTime);
    void LateUpdate();
    void FixedUpdate(float fixedDeltaTime);
    // Stops all further calls (the host is closing the state).
    void Destroy() { state_ = nullptr; }
    bool IsRunning() const { return state_ != nullptr && state_->IsOpen(); }

private:
    LuaState* state_;
};

}  // namespace Engine
