/*
 * Opens "pb" with an empty function list, so scripts can require it.
 */
#include "engine/lua/LuaModules.h"

extern "C" int luaopen_pb(lua_State* L) {
    static const luaL_Reg functions[] = {{nullptr, nullptr}};
    luaL_register(L, "pb", functions);
    return 1;
}
