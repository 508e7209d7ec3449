#pragma once
// Argument shapes the facade's binding files share: a position table and arrays of bound records.
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/core/Vector3.h"

namespace Corvane::ScriptFacade {

// A position from a script: a table with numbers x, y and z.
struct Vector3Arg {
    Engine::Vector3 value;
};

}  // namespace Corvane::ScriptFacade

namespace Engine {

template <>
struct LuaStack<Corvane::ScriptFacade::Vector3Arg> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "table with numbers x, y, z"; }
    static bool Is(lua_State* L, int i) {
        if (!lua_istable(L, i)) return false;
        bool numbers = true;
        for (const char* key : {"x", "y", "z"}) {
            lua_getfield(L, i, key);
            numbers = numbers && lua_type(L, -1) == LUA_TNUMBER;
            lua_pop(L, 1);
        }
        return numbers;
    }
    static Corvane::ScriptFacade::Vector3Arg Get(lua_State* L, int i) {
        float v[3] = {};
        int k = 0;
        for (const char* key : {"x", "y", "z"}) {
            lua_getfield(L, i, key);
            v[k++] = float(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        return {{v[0], v[1], v[2]}};
    }
};

// Whether the value at `i` (an absolute index) is an array table whose every element is a live T.
template <class T>
bool IsBoundArray(lua_State* L, int i) {
    if (!lua_istable(L, i)) return false;
    const int n = int(lua_objlen(L, i));
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, i, k);
        const bool ok = ToBound<T>(L, -1) != nullptr;
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// Copies of the Ts of the array table at `i` (an absolute index), checked by IsBoundArray first.
template <class T>
std::vector<T> CopyBoundArray(lua_State* L, int i) {
    std::vector<T> out;
    const int n = int(lua_objlen(L, i));
    out.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, i, k);
        out.push_back(*ToBound<T>(L, -1));
        lua_pop(L, 1);
    }
    return out;
}

}  // namespace Engine
