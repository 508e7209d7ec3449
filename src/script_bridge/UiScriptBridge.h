#pragma once
// The UI's script seam on the Lua host: tables, fields, global functions and protected calls in
// the state of the framework's "LuaManager", and the bindings of UIGoTable, UIEvent, Card and the
// delegate CallBack, added to every state the host builds. Bind once at start-up. Main thread only.
#include "engine/lua/Lua.h"

namespace Corvane {

class UIGoTable;

class UiScriptBridge {
public:
    // Registers the seam with the UI and the binder with the Lua host; again does nothing more.
    static void Bind();
    // Pushes a node table component as its bound class (nil for null).
    static void Push(lua_State* L, UIGoTable* table);
};

}  // namespace Corvane
