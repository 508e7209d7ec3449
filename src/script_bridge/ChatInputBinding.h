#pragma once
// The scripts' view of the chat input box ("MyInputField"). Registered by the UI's script bridge;
// boxes are taken from page objects, never made by scripts.
#include "engine/lua/Lua.h"

namespace Engine {
class LuaState;
}  // namespace Engine

namespace Corvane {

class MyInputField;

class ChatInputBinding {
public:
    static void Register(Engine::LuaState& state);
    // Pushes a box as its bound class (nil for null).
    static void Push(lua_State* L, MyInputField* box);
};

}  // namespace Corvane
