#pragma once
#include <span>
#include <string_view>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

namespace Detail {
// Message handler of every protected call: the error text followed by its traceback.
int Traceback(lua_State* L);
// Pushes the state's message handler (kept in its registry, so no closure is made per call).
void PushTraceback(lua_State* L, const LuaStateToken& token);
// Calls the function at base + 2 (the handler sits at base + 1) with the `nargs` values above it, logs
// an error with its traceback, and leaves the stack at `base`. A close asked for during the call
// takes place when the outermost call has returned.
LuaCallResult ProtectedCall(LuaStateToken& token, int base, int nargs, std::string_view what);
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
            (LuaValue(args).Push(L), ...);
            return int(sizeof...(A));
        });
    }
    // Pushes the arguments with `pushArgs(L)`, which returns their count, then calls.
    template <class PushArgs>
    LuaCallResult CallWith(PushArgs&& pushArgs) const {
        int base = 0;
        lua_State* L = Begin(base);
        if (L == nullptr) return Refuse();
        int nargs = pushArgs(L);
        return Detail::ProtectedCall(*token_, base, nargs, "function reference");
    }

private:
    lua_State* Begin(int& base) const;
    LuaCallResult Refuse() const;
};

}  // namespace Engine
