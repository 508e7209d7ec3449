#include "engine/lua/LuaState.h"
#include "script_bridge/ScriptFacade.h"

namespace Corvane::ScriptFacade {

void RegisterRolesFacade(Engine::LuaState& state) { (void)state; }

}  // namespace Corvane::ScriptFacade
