/*
 * Forwards calls to the registered managers, the open Lua state and the bound dispose hooks.
 * Managers and state are looked up at each call, so a host replaced by a restart is picked up.
 */
#include "framework/lua/LuaHelper.h"

#include "engine/core/Log.h"
#include "engine/lua/LuaState.h"
#include "framework/facade/AppFacade.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"

namespace Corvane {

SoundManager* LuaHelper::GetSoundManager() {
    return AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound);
}

const Engine::ClassInfo* LuaHelper::GetType(std::string_view classname) {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    Engine::LuaState* state = host != nullptr ? host->State() : nullptr;
    // A closed host has dropped its state, while one that failed to open still holds it, so both
    // cases are tested.
    if (state == nullptr || !state->IsOpen()) return nullptr;
    return Engine::FindClass(state->L(), classname);
}

void LuaHelper::Dispose() {
    for (const auto* hook : {&disposeBattleManager, &disposeDropManager, &disposeRoleManager}) {
        if (*hook) (*hook)();
    }
}

void LuaHelper::OnCallLuaFunc(std::string_view buffer, const Engine::LuaFunction& func) {
    // The log line comes after the call here, but before it in OnJsonCallFunc.
    func.Call(buffer);
    Engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(buffer.size()));
}

void LuaHelper::OnJsonCallFunc(std::string_view data, const Engine::LuaFunction& func) {
    Engine::Log::Warning("OnJsonCallback data:>>" + std::string(data) + " lenght:>>" +
                         std::to_string(data.size()));
    func.Call(data);
}

}  // namespace Corvane
