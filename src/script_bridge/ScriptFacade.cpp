/*
 * Adds a single binder to LuaManager, which registers the script classes on whatever state it is
 * handed. The static flag is set before the binder is added, so a repeated call cannot queue the
 * registrations twice.
 */
#include "script_bridge/ScriptFacade.h"

#include "engine/lua/LuaState.h"
#include "framework/lua/LuaManager.h"

namespace Corvane::ScriptFacade {

void Bind() {
    static bool bound = false;
    if (bound) return;
    bound = true;
    LuaManager::AddBinder([](Engine::LuaState& state) {
        // Records first: facade members take them as arguments.
        RegisterBattleRecords(state);
        RegisterFrameworkRecords(state);
        RegisterSdkFacade(state);
        RegisterUiFacade(state);
        RegisterRolesFacade(state);
        RegisterBattleFacade(state);
        RegisterComponentFacade(state);
    });
}

}  // namespace Corvane::ScriptFacade
