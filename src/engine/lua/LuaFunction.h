#pragma once
#include <span>
#include <string_view>

#include "engine/lua/Lua.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

namespace Detail {
// Message handler of every protected call: the error text followed by its traceback.
int Traceback(lua_State* L);
// Pushes the state's message handler (kept in its registry, so no closure is made per call).
inline void PushTraceback(lua_State* L, const LuaStateToken& token) {
    if (token.tracebackRef >= 0) [[likely]] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, token.tracebackRef);
    } else {
        lua_pushcfunction(L, Traceback);
    }
}
// True when a call from C++ may push LUA_MINSTACK values above `base` (the stack's top now). An empty
// stack has them already: the state gives them to its main thread and to every C function it enters.
inline bool HasCallRoom(lua_State* L, int base) { return base == 0 || lua_checkstack(L, LUA_MINSTACK); }
// Calls the function at base + 2 (the handler sits at base + 1) with the `nargs` values above it, logs
// an error with its traceback, and leaves the stack at `base`. A close asked for during the call
// takes place when the outermost call has returned.
LuaCallResult ProtectedCall(LuaStateToken& token, int base, int nargs, std::string_view what);
// Its uncommon steps: a failed call, results to collect, a close asked for during the call.
void CallFailed(lua_State* L, int base, std::string_view what, LuaCallResult& result);
void CollectResults(lua_State* L, int first, int top, LuaCallResult& result);
void CloseAfterCall(LuaStateToken& token, lua_State* L);
// As ProtectedCall, with `skip` values between the handler and the function (dropped with the rest).
inline LuaCallResult ProtectedCallInline(LuaStateToken& token, int base, int nargs, std::string_view what,
                                         int skip = 0) {
    lua_State* L = token.L;
    LuaCallResult result;
    ++token.depth;
    const int status = lua_pcall(L, nargs, LUA_MULTRET, base + 1);
    --token.depth;
    if (status != 0) [[unlikely]] {
        CallFailed(L, base, what, result);
    } else {
        const int top = lua_gettop(L);
        if (top > base + 1 + skip) CollectResults(L, base + 2 + skip, top, result);
        lua_settop(L, base);
    }
    if (token.closePending && token.depth == 0) [[unlikely]] CloseAfterCall(token, L);
    return result;
}

// Pushes one argument of a call from C++: plain values directly, anything else as a LuaValue.
template <class A>
void PushArg(lua_State* L, const A& a) {
    if constexpr (std::is_same_v<A, bool>) {
        lua_pushboolean(L, a);
    } else if constexpr (std::is_arithmetic_v<A>) {
        lua_pushnumber(L, lua_Number(a));
    } else {
        LuaValue(a).Push(L);
    }
}
}  // namespace Detail

// A held Lua function. Move-only and tagged with its state: once that state is closed (or replaced)
// every call is refused with a log line and nothing runs.
class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    // References the function at `index`; anything else gives an empty reference.
    LuaFunction(lua_State* L, int index);

    LuaCallResult Call(std::span<const LuaValue> args) const;
    template <class... A>
    LuaCallResult Call(const A&... args) const {
        return CallWith([&](lua_State* L) {
            (void)L;
            if (!Detail::ArgsExact(kWhat, args...)) return -1;
            (Detail::PushArg(L, args), ...);
            return int(sizeof...(A));
        });
    }
    // Pushes the arguments with `pushArgs(L)`, which returns their count (or -1 to refuse the call,
    // having logged why), then calls.
    template <class PushArgs>
    LuaCallResult CallWith(PushArgs&& pushArgs) const {
        lua_State* L = State();
        if (L == nullptr) [[unlikely]] return Refuse();
        const int base = lua_gettop(L);
        if (!Detail::HasCallRoom(L, base)) [[unlikely]] return Refuse();
        Detail::PushTraceback(L, *token_);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);  // the state's own main thread: no check of the state
        int nargs = pushArgs(L);
        if (nargs < 0) [[unlikely]] return RefuseArguments(L, base);
        return Detail::ProtectedCallInline(*token_, base, nargs, kWhat);
    }

private:
    static constexpr std::string_view kWhat = "function reference";
    LuaCallResult Refuse() const;
    static LuaCallResult RefuseArguments(lua_State* L, int base);
};

}  // namespace Engine
