#pragma once
// The scripts' view of TweenUtil ("TweenUtil", constructible, every member static): tweens and
// sequences travel as the opaque "Engine.Tween" and "Engine.Sequence" values, vectors and colours
// as their components, eases, loop types and rotate modes as numbers. A nil or dead tween makes a
// member do nothing and answer nil; so does a nil or destroyed target. Ids are numbers, strings
// and booleans (by value), engine objects and components (by handle) or any other Lua value (by
// identity, for as long as the value lives). Registered by the UI's script bridge after Card's
// binding, which registers the tween values.
#include <cstdint>

#include "engine/lua/Lua.h"
#include "engine/tween/TweenId.h"

namespace Engine {
class LuaState;
}  // namespace Engine

namespace Corvane {

class TweenUtilBinding {
public:
    static void Register(Engine::LuaState& state);
    // The id the value at `index` stands for (nil: none).
    static Engine::TweenId IdAt(lua_State* L, int index);
};

}  // namespace Corvane
