#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

// The one Lua state of the host: LuaJIT with the standard libraries, script files through the
// current LuaFileUtils, calls by dotted path resolved at each call, class registration. From its
// creation the scripts can neither start programs nor load native code from disk: no
// `package.loadlib`, `os.execute` or `io.popen`, empty `package.path`/`package.cpath` (never taken
// from LUA_PATH/LUA_CPATH) and no searchers of Lua or native modules on those paths.
class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The raw state; null once closed.
    lua_State* L() const { return L_; }
    bool IsOpen() const { return L_ != nullptr; }

    // Runs a module's open function and drops what it returns (the module registers itself).
    void OpenLibs(lua_CFunction open);
    // Runs a module's open function and stores its table in the loaded modules under `name`.
    void OpenLoaded(lua_CFunction open, const char* name);

    // Search set-up: `require`, `dofile` and `loadfile` read through the current LuaFileUtils only
    // (the preload table stays; nothing is loaded from the process's own Lua or C paths). `require`
    // does so from the state's creation.
    void Start();

    // Runs a script file by module path ("Main.lua", "Logic/Network").
    LuaCallResult DoFile(std::string_view fileName);
    LuaCallResult DoString(std::string_view chunk, std::string_view chunkName = "=chunk");

    // The function at a dotted path ("XGame.UINotice"), resolved now; a miss is logged when asked.
    LuaFunction GetFunction(std::string_view path, bool logMiss = true);
    LuaTable GetTable(std::string_view path);

    // Resolves the dotted path at this call and calls the function found; a missing function is
    // logged and nothing runs (status Missing).
    template <class... A>
    LuaCallResult Call(std::string_view path, const A&... args) {
        return CallWith(path, [&](lua_State* L) {
            (void)L;
            (PushAny(L, args), ...);
            return int(sizeof...(A));
        });
    }
    LuaCallResult CallArgs(std::string_view path, std::span<const LuaValue> args);
    // As Call, for hooks the scripts may leave out: a missing function is skipped without a log line.
    template <class... A>
    LuaCallResult CallIfPresent(std::string_view path, const A&... args) {
        return CallWith(
            path,
            [&](lua_State* L) {
                (void)L;
                (PushAny(L, args), ...);
                return int(sizeof...(A));
            },
            false);
    }

    // One full collection.
    void Collect();
    // Closes the state; every reference taken from it is refused from now on. Asked during a call
    // into Lua, the close waits until that call has returned.
    void Close();

    template <class T>
    ClassBuilder<T> BeginClass(std::string_view name) {
        return Engine::BeginClass<T>(L_, name);
    }
    StaticClassBuilder BeginStaticClass(std::string_view name) { return Engine::BeginStaticClass(L_, name); }
    template <class Sig>
    void RegisterDelegate(std::string_view name) {
        Engine::RegisterDelegate<Sig>(L_, name);
    }

    // Pushes the value at a dotted path; false, with nothing pushed, when a segment is missing or is
    // not a table (`foundType`, when given, receives the Lua type found). Lookups through
    // metatables run protected.
    static bool PushPath(lua_State* L, std::string_view path, int* foundType = nullptr);

private:
    template <class PushArgs>
    LuaCallResult CallWith(std::string_view path, PushArgs&& pushArgs, bool logMiss = true) {
        int base = 0;
        if (!BeginPathCall(path, base)) return MissingResult(path, logMiss);
        int nargs = pushArgs(L_);
        return Detail::ProtectedCall(*token_, base, nargs, path);
    }
    bool BeginPathCall(std::string_view path, int& base);
    LuaCallResult MissingResult(std::string_view path, bool logMiss) const;

    lua_State* L_ = nullptr;
    std::shared_ptr<LuaStateToken> token_;
};

}  // namespace Engine
