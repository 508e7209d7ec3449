#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"

namespace Engine {

// A dotted path split once, where it is called from, into its keys ("XGame.UINotice": "XGame",
// "UINotice"). The keys are interned as Lua strings once per state and kept in its registry; every
// call still looks each key up, so a module table replaced by a script is seen at once. Main thread.
class LuaPath {
public:
    explicit LuaPath(std::string_view path);
    ~LuaPath();
    LuaPath(const LuaPath&) = delete;
    LuaPath& operator=(const LuaPath&) = delete;

    std::string_view Text() const { return text_; }

private:
    friend class LuaState;
    static constexpr int kMaxKeys = 8;  // a deeper path is resolved from its text at each call

    // Interns the keys in the state of `token` unless they are interned there already; false when
    // the state cannot take them.
    bool Intern(const std::shared_ptr<LuaStateToken>& token) const;
    void Release() const;

    std::string text_;
    int count_ = 0;  // keys; 0 for a path deeper than kMaxKeys or empty
    std::array<uint32_t, kMaxKeys> start_{}, length_{};
    mutable std::shared_ptr<LuaStateToken> internedIn_;
    mutable std::array<int, kMaxKeys> refs_{};
};

// The one Lua state of the host: LuaJIT with the standard libraries, script files through the
// current LuaFileUtils, calls by dotted path resolved at each call, class registration. From its
// creation the scripts can neither start programs nor load native code from disk: no
// `package.loadlib`, `os.execute` or `io.popen`, empty `package.path`/`package.cpath` (never taken
// from LUA_PATH/LUA_CPATH) and no searchers of Lua or native modules on those paths.
class LuaState {
public:
    // Free stack slots a call by path is sure of once its handler, the tables its lookup passed
    // through and its function are pushed.
    static constexpr size_t kCallRoom = 8;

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
            if (!Detail::ArgsExact(path, args...)) return -1;
            (PushAny(L, args), ...);
            return int(sizeof...(A));
        });
    }
    // The same through a path split at its call site (`static const LuaPath path("XGame.UINotice")`).
    template <class... A>
    LuaCallResult Call(const LuaPath& path, const A&... args) {
        return CallWith(path, [&](lua_State* L) {
            (void)L;
            if (!Detail::ArgsExact(path.Text(), args...)) return -1;
            (PushAny(L, args), ...);
            return int(sizeof...(A));
        });
    }
    LuaCallResult CallArgs(std::string_view path, std::span<const LuaValue> args);
    // Calls the function at the path with the arguments `pushArgs(L)` pushes; it answers their
    // count, or -1 to refuse the call (status Refused, nothing called; it logs why). Integer
    // arguments beyond 2^53 are refused that way by every call here.
    template <class PushArgs>
    LuaCallResult CallPushing(std::string_view path, PushArgs&& pushArgs) {
        return CallWith(path, std::forward<PushArgs>(pushArgs));
    }
    // As CallPushing, for hooks the scripts may leave out: a missing function is skipped without a
    // log line. The path is its text or a LuaPath kept by the caller.
    template <class PushArgs>
    LuaCallResult CallPushingIfPresent(std::string_view path, PushArgs&& pushArgs) {
        return CallWith(path, std::forward<PushArgs>(pushArgs), false);
    }
    template <class PushArgs>
    LuaCallResult CallPushingIfPresent(const LuaPath& path, PushArgs&& pushArgs) {
        return CallWith(path, std::forward<PushArgs>(pushArgs), false);
    }
    // As Call, for hooks the scripts may leave out: a missing function is skipped without a log line.
    template <class... A>
    LuaCallResult CallIfPresent(std::string_view path, const A&... args) {
        return CallWith(
            path,
            [&](lua_State* L) {
                (void)L;
                if (!Detail::ArgsExact(path, args...)) return -1;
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
    template <class Path, class PushArgs>
    LuaCallResult CallWith(const Path& path, PushArgs&& pushArgs, bool logMiss = true) {
        int base = 0, skip = 0;
        if (!BeginPathCall(path, base, skip)) [[unlikely]] return MissingResult(PathText(path), logMiss);
        int nargs = pushArgs(L_);
        if (nargs < 0) [[unlikely]] return RefusedArguments(base);
        return Detail::ProtectedCallInline(*token_, base, nargs, PathText(path), skip);
    }
    static std::string_view PathText(std::string_view path) { return path; }
    static std::string_view PathText(const LuaPath& path) { return path.Text(); }
    // Pushes the handler and the function at the path above `base` (the top now), with `skip`
    // values between them (the tables the lookup passed through, left for the call's reset).
    bool BeginPathCall(std::string_view path, int& base, int& skip);
    bool BeginPathCall(const LuaPath& path, int& base, int& skip);
    bool BeginTextPathCall(std::string_view path, int& base, int& skip);
    // The split form of a path called by its text, kept in a small table by content; null for a
    // path too deep to split.
    const LuaPath* SplitPath(std::string_view path);
    struct PathSlot;
    [[gnu::noinline]] static const LuaPath* ReplaceSplitPath(PathSlot& slot, std::string_view path, uint64_t head,
                                                            uint64_t tail);
    LuaCallResult MissingResult(std::string_view path, bool logMiss) const;
    LuaCallResult RefusedArguments(int base) const;

    lua_State* L_ = nullptr;
    std::shared_ptr<LuaStateToken> token_;
    struct PathSlot {
        size_t size = 0;
        uint64_t head = 0, tail = 0;  // the first and last eight bytes
        std::unique_ptr<LuaPath> path;
    };
    std::array<PathSlot, 32> paths_;
};

}  // namespace Engine
