#pragma once
// The scripts' view of Card ("Card"), with the tween values it hands out and takes back
// ("Engine.Tween", "Engine.Sequence": opaque handles). Registered by the UI's script bridge.
#include "engine/lua/Lua.h"

namespace Engine {
class LuaState;
}  // namespace Engine

namespace Corvane {

class Card;

class CardBinding {
public:
    static void Register(Engine::LuaState& state);
    // Pushes a card as its bound class (nil for null).
    static void Push(lua_State* L, Card* card);
};

}  // namespace Corvane
