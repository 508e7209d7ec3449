#pragma once
#include "engine/core/MonoBehaviour.h"
#include "engine/lua/LuaState.h"

namespace Engine {

// The component that gives the scripts their per-frame calls, at the engine's phases:
// Update(deltaTime, unscaledDeltaTime) once per frame, after the coroutine waits have advanced;
// LateUpdate() after the frame's updates; FixedUpdate(fixedDeltaTime) once per physics step. Each is
// a global function the scripts may define, looked up at each call; a missing one is skipped
// silently.
class LuaLooper : public MonoBehaviour {
public:
    // The state to drive; null stops the calls (the host is closing it).
    void SetState(LuaState* state) { state_ = state; }
    bool IsRunning() const { return state_ != nullptr && state_->IsOpen(); }

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void OnUpdate(float deltaTime, float unscaledDeltaTime);
    void OnLateUpdate();
    void OnFixedUpdate(float fixedDeltaTime);

private:
    LuaState* state_ = nullptr;
};

}  // namespace Engine
