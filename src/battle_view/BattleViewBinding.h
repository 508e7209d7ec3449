#pragma once
// Binds the battle presentation into the start-up, which is built before it: the game start's
// "BattleManager" and "SimulateManager" singletons, the scene states' battle, battle-map and
// role-view clears and the idle battle's start and clear, and the LuaHelper.Dispose hooks of
// BattleManager, DropManager and RoleManager. The
// formation set-up keeps its stand-in. The
// program adds Bind once with StartUpWiring::AddBinding; every later BindAll runs it again, and a
// second run binds nothing twice. Main thread.
namespace Corvane {

class BattleViewBinding {
public:
    static void Bind();
};

}  // namespace Corvane
