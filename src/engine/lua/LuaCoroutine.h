#pragma once
#include "engine/lua/LuaState.h"

namespace Engine {

// Coroutine support for scripts: coroutine.start(f, ...) runs f as a coroutine, and inside one
// coroutine.wait(seconds) and coroutine.step(frames) suspend it until the looper's frames have
// covered that much; coroutine.stop(co) drops a waiting coroutine. Errors inside a coroutine are
// logged with its traceback. Waiting coroutines resume in the order they began to wait.
class LuaCoroutine {
public:
    static void Register(LuaState& state);
    // Advances the waits by one frame of `deltaTime` seconds (called by the looper's update).
    static void Tick(LuaState& state, float deltaTime);
};

}  // namespace Engine
