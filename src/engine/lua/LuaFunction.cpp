#include "engine/lua/LuaFunction.h"

#include <string>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaLog.h"

namespace Engine {

namespace Detail {

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}


namespace {

[[gnu::noinline]] void Failed(lua_State* L, int base, std::string_view what, LuaCallResult& result) {
    size_t size = 0;
    const char* message = lua_tolstring(L, -1, &size);
    result.status = LuaCallStatus::Error;
    result.error.assign(message ? message : "(no message)", message ? size : 12);
    lua_settop(L, base);
    std::string line = "Lua error in ";
    line.append(what).append(": ").append(result.error);
    LuaLog::Error(line);
}

[[gnu::noinline]] void Collect(lua_State* L, int base, int top, LuaCallResult& result) {
    result.values.reserve(size_t(top - base - 1));
    for (int i = base + 2; i <= top; ++i) result.values.push_back(LuaValue::FromStack(L, i));
}

[[gnu::noinline]] void CloseNow(LuaStateToken& token, lua_State* L) {
    token.closePending = false;
    token.L = nullptr;
    lua_close(L);
}

}  // namespace

LuaCallResult ProtectedCall(LuaStateToken& token, int base, int nargs, std::string_view what) {
    lua_State* L = token.L;
    LuaCallResult result;
    ++token.depth;
    const int status = lua_pcall(L, nargs, LUA_MULTRET, base + 1);
    --token.depth;
    if (status != 0) [[unlikely]] {
        Failed(L, base, what, result);
    } else {
        const int top = lua_gettop(L);
        if (top > base + 1) Collect(L, base, top, result);
        lua_settop(L, base);
    }
    if (token.closePending && token.depth == 0) [[unlikely]] CloseNow(token, L);
    return result;
}

}  // namespace Detail

LuaFunction::LuaFunction(lua_State* L, int index) {
    if (L != nullptr && lua_isfunction(L, index)) static_cast<LuaRef&>(*this) = LuaRef(L, index);
}

lua_State* LuaFunction::Begin(int& base) const {
    lua_State* L = State();
    if (L == nullptr || !lua_checkstack(L, LUA_MINSTACK)) return nullptr;
    base = lua_gettop(L);
    Detail::PushTraceback(L, *token_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);  // the state's own main thread: no check of the state
    return L;
}

LuaCallResult LuaFunction::Refuse() const {
    LuaCallResult result;
    result.status = LuaCallStatus::Refused;
    if (!Empty()) {
        result.error = "Lua function refused: its Lua state is closed";
        LuaLog::Error(result.error);
    } else {
        result.error = "Lua function refused: no function held";
    }
    return result;
}

LuaCallResult LuaFunction::RefuseArguments(lua_State* L, int base) {
    lua_settop(L, base);
    return LuaCallResult{LuaCallStatus::Refused, {}, "arguments refused"};
}

LuaCallResult LuaFunction::Call(std::span<const LuaValue> args) const {
    return CallWith([&](lua_State* L) {
        std::string text;
        for (size_t i = 0; i < args.size(); ++i) {
            if (!args[i].Exact(&text)) {
                Detail::RefuseInexactInteger(kWhat, int(i + 1), text);
                return -1;
            }
        }
        int pushed = 0;
        for (const auto& a : args) {
            if (!lua_checkstack(L, 2)) break;  // a runaway argument list is cut, never overflows the stack
            a.Push(L);
            ++pushed;
        }
        return pushed;
    });
}

}  // namespace Engine
