#pragma once
#include "engine/lua/Lua.h"

// Open functions of the native modules the host opens in its state. lua-cjson, LPeg and LuaSocket's
// core come from the system's static libraries; "bit" is LuaJIT's own (lualib.h); "pb" is ours.
extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
// The protocol-buffer module: a table named "pb" registered in the loaded modules. It carries no
// codec; the scripts' message encoding is not part of this system.
int luaopen_pb(lua_State* L);
}
