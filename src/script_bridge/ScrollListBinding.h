#pragma once
// The scripts' view of the pooled lists: "BaseScrollList", "MyScrollList" (with the delegate
// "MyScrollList.RefreshKeepFirstItemShowRatioCheckerHandle") and "NormalScrollList". A call with
// an argument count no overload takes raises "invalid arguments to method: <class>.<member>".
// Registered by the UI's script bridge.
#include "engine/lua/Lua.h"

namespace Engine {
class Component;
class LuaState;
}  // namespace Engine

namespace Corvane {

class ScrollListBinding {
public:
    static void Register(Engine::LuaState& state);
    // Pushes a list component as its bound class; false (nothing pushed) for any other component.
    static bool Push(lua_State* L, Engine::Component* c);
};

}  // namespace Corvane
