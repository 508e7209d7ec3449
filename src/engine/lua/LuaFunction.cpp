/*
 * Holds the steps of a C++ to Lua call that are kept out of the inline path, and the form of
 * LuaFunction::Call that takes a span. The inline code pushes handler, function and arguments
 * above a remembered base; the steps here turn the outcome into a LuaCallResult, and those that
 * end a call early put the stack back at that base.
 */
#include "engine/lua/LuaFunction.h"

#include <string>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaLog.h"

namespace Engine {

namespace Detail {

int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        // An error may be any Lua value. A table or userdata with __tostring describes itself;
        // otherwise the message names its type.
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 leaves this handler out of the traceback.
    luaL_traceback(L, L, message, 1);
    return 1;
}


void CallFailed(lua_State* L, int base, std::string_view what, LuaCallResult& result) {
    size_t size = 0;
    const char* message = lua_tolstring(L, -1, &size);
    result.status = LuaCallStatus::Error;
    // Copied before the stack is reset, since Lua may collect the string afterwards. The explicit
    // size keeps embedded zeros, and 12 is the length of "(no message)".
    result.error.assign(message ? message : "(no message)", message ? size : 12);
    lua_settop(L, base);
    std::string line = "Lua error in ";
    line.append(what).append(": ").append(result.error);
    LuaLog::Error(line);
}

void CollectResults(lua_State* L, int first, int top, LuaCallResult& result) {
    result.values.reserve(size_t(top - first + 1));
    for (int i = first; i <= top; ++i) result.values.push_back(LuaValue::FromStack(L, i));
}

void CloseAfterCall(LuaStateToken& token, lua_State* L) {
    // The token is detached first, because lua_close runs finalizers that may look at it.
    token.closePending = false;
    token.L = nullptr;
    lua_close(L);
}

LuaCallResult ProtectedCall(LuaStateToken& token, int base, int nargs, std::string_view what) {
    return ProtectedCallInline(token, base, nargs, what);
}

}  // namespace Detail

LuaFunction::LuaFunction(lua_State* L, int index) {
    // The test is for a real function: a table with a __call metamethod gives an empty reference.
    if (L != nullptr && lua_isfunction(L, index)) static_cast<LuaRef&>(*this) = LuaRef(L, index);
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
        // All arguments are checked before the first is pushed; -1 makes CallWith drop the handler
        // and function already on the stack.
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
