#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "framework/core/ScriptHost.h"
#include "framework/facade/Base.h"
#include "framework/lua/LuaLoader.h"

namespace Engine {
class LuaLooper;
}  // namespace Engine

namespace Corvane {

// The framework manager hosting the program's one Lua state. Its creation builds the state, opens
// the modules and registers the bound classes; InitStart runs "Main.lua" and `Main` and starts the
// per-frame looper. It is the registered script host while its state is open. Main thread only.
class LuaManager : public Manager, public IScriptHost {
public:
    // The script bundles read when scripts come from bundles, in the order they are opened.
    static constexpr std::array<std::string_view, 19> kScriptBundles = {
        "lua",         "lua_system",    "lua_system_reflection", "lua_orbixengine", "lua_common",
        "lua_logic",   "lua_misc",      "lua_protobuf",          "lua_3rd_cjson",   "lua_3rd_luabitop",
        "lua_3rd_pbc", "lua_3rd_pblua", "lua_3rd_sproto",        "lua_ctrl",        "lua_game",
        "lua_table",   "lua_model",     "lua_model_data",        "lua_astar"};

    // Registers the system's bound classes and delegate types in a new state. The script bridge adds
    // its binders at start-up; each runs in every state the host builds, in the order added.
    using Binder = std::function<void(Engine::LuaState&)>;
    static void AddBinder(Binder binder);
    // Pushes the script object of a kind (ScriptObject.kind) by its id; bound by the library that
    // owns the kind. An object of an unbound kind reaches Lua as nil, logged.
    using ObjectPusher = std::function<void(lua_State* L, uint64_t id)>;
    static void BindObjectKind(uint32_t kind, ObjectPusher pusher);
    // Makes the start-up command add this manager under "LuaManager".
    static void BindStartUp();

    LuaManager();
    ~LuaManager() override;

    // The engine's creation hook: builds the state (not started yet).
    void Awake() override;
    // The end: `Network.Unload` when started and open, then Close.
    void OnDestroy() override;

    // Search paths or script bundles, the binding layer's start, "Main.lua" and `Main`, the looper.
    // Without a function `Main` the start stops there, logged, and the host stays unstarted.
    void InitStart();
    Engine::LuaCallResult DoFile(const std::string& filename);
    // Calls the function at a dotted path, resolved at this call; status Missing (logged) when there
    // is no such function, Error (logged with its traceback) when it raised one.
    template <class... A>
    Engine::LuaCallResult CallFunction(std::string_view funcName, const A&... args) {
        const Engine::LuaValue values[] = {Engine::LuaValue(args)..., Engine::LuaValue()};
        return CallFunctionArgs(funcName, std::span<const Engine::LuaValue>(values, sizeof...(A)));
    }
    Engine::LuaCallResult CallFunctionArgs(std::string_view funcName, std::span<const Engine::LuaValue> args);
    void LuaGC();
    // Destroys the looper, closes the state and drops state, loader and looper; `isStart` stays.
    void Close();
    // The re-login restart (only once started): closes this host, unregisters it and adds a fresh
    // one under "LuaManager", which builds a new state at once. The next resource step starts it.
    static void Restart();

    bool IsStarted() const { return isStart; }
    Engine::LuaState* State() { return lua.get(); }
    LuaLoader* Loader() { return loader.get(); }

    // IScriptHost: calls for the framework's own code. Integers arrive as Lua numbers, exactly up to
    // 2^53 in magnitude; a call with a larger one is refused (logged, nullopt, nothing called).
    // Results that are not nil, booleans, numbers or strings come back as nil.
    std::optional<ScriptValues> Call(std::string_view path, std::span<const ScriptValue> args) override;
    void CollectGarbage() override { LuaGC(); }
    bool LastCallRaised() const override { return lastCallRaised; }

private:
    void OpenLibs();
    // Free stack slots a call into the state is sure of after its function is pushed.
    static constexpr size_t kArgumentRoom = Engine::LuaState::kCallRoom;
    // Pushes argument `index` (1-based); false, logged, for an integer beyond 2^53.
    static bool PushScriptValue(lua_State* L, std::string_view path, const ScriptValue& arg, int index);
    [[gnu::noinline]] static void PushObject(lua_State* L, std::string_view path, const ScriptObject& object);
    Engine::LuaCallResult Closed(std::string_view funcName) const;

    std::unique_ptr<Engine::LuaState> lua;
    std::unique_ptr<LuaLoader> loader;
    Engine::Handle<Engine::LuaLooper> loop;
    bool isStart = false;
    bool lastCallRaised = false;

    static std::vector<Binder>& Binders();
    static std::map<uint32_t, ObjectPusher>& ObjectKinds();
};

}  // namespace Corvane
