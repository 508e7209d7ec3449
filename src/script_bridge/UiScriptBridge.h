#pragma once
// The UI's script seam on the Lua host: tables, fields, global functions and protected calls in
// the state of the framework's "LuaManager", and the bindings of UIGoTable, UIEvent, Card and the
// delegate CallBack, added to every state the host builds. Bind once at start-up. Main thread only.
#include "engine/lua/Lua.h"
#include "ui/framework/UiScript.h"

namespace Corvane {

class UIGoTable;

class UiScriptBridge {
public:
    // Registers the seam with the UI and the binder with the Lua host; again does nothing more.
    static void Bind();
    // Pushes a node table component as its bound class (nil for null).
    static void Push(lua_State* L, UIGoTable* table);
    // The value at `index` held for the UI (null for nil), and a held value pushed back (nil when
    // dead).
    static ScriptRef Hold(lua_State* L, int index);
    static void PushHeld(lua_State* L, const ScriptRef& ref);
};

}  // namespace Corvane
