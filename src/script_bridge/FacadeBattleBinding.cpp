#include "engine/lua/LuaState.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

void RegisterBattleFacade(Engine::LuaState& state) { (void)state; }

}  // namespace Corvane::ScriptFacade
