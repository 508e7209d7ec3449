#pragma once
// The battle presentation's ties to the script side: the result page's UI skeletal animations
// played through LuaUtil.PlayUIAnim, and the drop class "DropControl" that finished drops reach
// Lua as (no members: Lua only receives it). Bound once by the bridge's start-up; again does
// nothing more. Main thread.
namespace Corvane {

class BattleViewScriptBinding {
public:
    static void Bind();
};

}  // namespace Corvane
