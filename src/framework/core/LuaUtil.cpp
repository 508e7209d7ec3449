/*
 * Keeps the stored frame rate and the engine's target in step.
 */
#include "framework/core/LuaUtil.h"

#include "engine/core/Application.h"
#include "framework/core/UtilLua.h"

namespace Corvane {

// A stored rate other than 60 reads as false, not only 40.
bool LuaUtil::FPS60() { return UtilLua::GameFrameRate() == 60; }

void LuaUtil::SetFPS60(bool on) {
    const int32_t rate = on ? 60 : 40;
    UtilLua::SetGameFrameRate(rate);
    Engine::Application::SetTargetFrameRate(rate);
}

}  // namespace Corvane
