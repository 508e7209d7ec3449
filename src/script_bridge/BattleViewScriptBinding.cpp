/*
 * Points BattleOver's animation hook at LuaUtil and adds a binder that registers DropControl with
 * Lua.
 */
#include "script_bridge/BattleViewScriptBinding.h"

#include "battle_view/BattleOver.h"
#include "battle_view/DropManager.h"
#include "engine/lua/LuaState.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/LuaUtil.h"

namespace Corvane {

void BattleViewScriptBinding::Bind() {
    BattleOver::playUIAnim = [](Engine::GameObject* go, std::string_view name, bool loop, bool isMix) {
        LuaUtil::PlayUIAnim(go, name, loop, isMix);
    };
    // A repeated call sets the hook again, but only the first one reaches AddBinder.
    static bool bound = false;
    if (bound) return;
    bound = true;
    LuaManager::AddBinder([](Engine::LuaState& state) { state.BeginClass<DropControl>("DropControl"); });
}

}  // namespace Corvane
