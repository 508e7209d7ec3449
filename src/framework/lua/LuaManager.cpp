/*
 * Builds, starts, calls into and closes the Lua state. Awake opens the modules, runs the
 * registered binders and only then registers the host; InitStart later sets the script sources,
 * runs the main script and attaches the looper. Calls go either through CallFunctionArgs with Lua
 * values, or through Call, which converts script values both ways. The looper holds a raw pointer
 * to the state, so Close detaches it before the state goes. Binders and object kinds are static
 * and so carry over to the state a restart builds.
 */
#include "framework/lua/LuaManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaCoroutine.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaModules.h"
#include "engine/lua/LuaState.h"
#include "framework/assets/AppConst.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/LuaConst.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"

namespace Corvane {

std::vector<LuaManager::Binder>& LuaManager::Binders() {
    // Built at first use, so adding a binder does not depend on the order of static
    // initialisation.
    static std::vector<Binder> binders;
    return binders;
}

std::map<uint32_t, LuaManager::ObjectPusher>& LuaManager::ObjectKinds() {
    static std::map<uint32_t, ObjectPusher> kinds;
    return kinds;
}

void LuaManager::AddBinder(Binder binder) {
    if (binder) Binders().push_back(std::move(binder));
}

void LuaManager::BindObjectKind(uint32_t kind, ObjectPusher pusher) {
    // A second binding of the same kind replaces the first.
    ObjectKinds()[kind] = std::move(pusher);
}

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

void LuaManager::BindStartUp() { StartUpCommand::BindManager<LuaManager>(ManagerName::Lua); }

void LuaManager::Awake() {
    // The loader's constructor makes it the current file utility, so it is in place before the
    // state is built.
    loader = std::make_unique<LuaLoader>();
    lua = std::make_unique<Engine::LuaState>();
    // A state that failed to open is kept but never registered as the script host; InitStart then
    // logs and stops.
    if (!lua->IsOpen()) return;
    OpenLibs();
    // Drops whatever the module openers left, so the registrations start on an empty stack.
    lua_settop(lua->L(), 0);
    Engine::LuaEngineBindings::Register(*lua);
    lua->RegisterDelegate<void()>("CallBack");
    for (const auto& binder : Binders()) binder(*lua);
    Engine::LuaCoroutine::Register(*lua);
    // Comes last, so the framework's calls reach this host only when all classes are bound.
    ScriptHost::Register(this);
}

void LuaManager::OnDestroy() {
    // The persistent manager object goes: the scripts' network module unloads before the state
    // closes, also when this host is destroyed before the game manager that asks for it (which then
    // finds the host closed and calls nothing).
    if (isStart && lua && lua->IsOpen()) CallFunction("Network.Unload");
    Close();
}

void LuaManager::OpenLibs() {
    lua->OpenLibs(luaopen_pb);
    lua->OpenLibs(luaopen_lpeg);
    lua->OpenLibs(luaopen_bit);
    // Its open function names it "socket"; scripts require it as "socket.core".
    lua->OpenLoaded(luaopen_socket_core, "socket.core");
    lua->OpenLoaded(luaopen_cjson, "cjson");
    lua->OpenLoaded(luaopen_cjson_safe, "cjson.safe");
}

void LuaManager::InitStart() {
    if (!lua || !lua->IsOpen() || !loader) {
        Engine::Log::Error("LuaManager.InitStart: the Lua state is closed");
        return;
    }
    if (AppConstLua::DebugMode) {
        loader->AddSearchPath(AppConstLua::ProjectLuaRoot());
        loader->AddSearchPath(LuaConst::luaDir());
        loader->AddSearchPath(LuaConst::bindLuaDir());
    } else {
        loader->AddSearchPath(Asset::AppConst::DataPath() + "lua");
    }
    // AddBundle reports no result, so a bundle that is absent does not stop the loop or the start.
    if (loader->beZip) {
        for (std::string_view name : kScriptBundles)
            loader->AddBundle("lua/" + std::string(name) + ".orbix3d");
    }
    lua->Start();
    lua->DoFile("Main.lua");
    Engine::LuaFunction main = lua->GetFunction("Main", false);
    if (main.Empty()) {
        // The host requires Main: without it nothing of the start goes on.
        Engine::Log::Error("LuaManager.InitStart: \"Main.lua\" defines no function Main; the Lua start stops");
        return;
    }
    main.Call();
    main.Release();

    // A looper already on the object loses its state before it is destroyed, so it cannot drive a
    // state while its removal is pending.
    if (auto* old = gameObject()->GetComponent<Engine::LuaLooper>()) {
        old->SetState(nullptr);
        Engine::Object::Destroy(old);
    }
    Engine::LuaLooper* looper = gameObject()->AddComponent<Engine::LuaLooper>();
    if (looper != nullptr) looper->SetState(lua.get());
    loop = Engine::Handle<Engine::LuaLooper>(looper);
    // Reached only past the Main check, so OnDestroy and Restart treat a host without Main as not
    // started.
    isStart = true;
}

Engine::LuaCallResult LuaManager::DoFile(const std::string& filename) {
    if (!lua) return Closed(filename);
    return lua->DoFile(filename);
}

Engine::LuaCallResult LuaManager::CallFunctionArgs(std::string_view funcName,
                                                   std::span<const Engine::LuaValue> args) {
    if (!lua) return Closed(funcName);
    return lua->CallArgs(funcName, args);
}

Engine::LuaCallResult LuaManager::Closed(std::string_view funcName) const {
    Engine::Log::Error("Lua call '" + std::string(funcName) + "' refused: the Lua host is closed");
    return Engine::LuaCallResult{Engine::LuaCallStatus::Refused, {}, "Lua host is closed"};
}

void LuaManager::LuaGC() {
    if (lua) lua->Collect();
}

void LuaManager::Close() {
    // The order matters: no new framework calls arrive, then the looper lets go of the state, then
    // the state closes, and the loader goes last so that it outlives the state. The null checks
    // let OnDestroy call this again after Restart has closed the host.
    ScriptHost::Unregister(this);
    if (Engine::LuaLooper* looper = loop.Get()) {
        looper->SetState(nullptr);
        Engine::Object::Destroy(looper);
    }
    loop.Reset();
    if (lua) lua->Close();
    lua.reset();
    loader.reset();
}

void LuaManager::Restart() {
    AppFacade& facade = AppFacade::Instance();
    LuaManager* host = facade.GetManager<LuaManager>(ManagerName::Lua);
    // A host that has not started is left as it is, since its state has run no main script yet.
    if (host == nullptr || !host->isStart) return;
    // Closing first ends the old state before the new manager's Awake builds another. An OnDestroy
    // of the old host after this finds no state and skips "Network.Unload".
    host->Close();
    facade.RemoveManager(ManagerName::Lua);
    facade.AddManager<LuaManager>(ManagerName::Lua);
}

// The alternatives of ScriptValue by index, as the switch below takes them.
static_assert(std::is_same_v<std::variant_alternative_t<1, ScriptValue>, bool> &&
              std::is_same_v<std::variant_alternative_t<2, ScriptValue>, double> &&
              std::is_same_v<std::variant_alternative_t<3, ScriptValue>, int64_t> &&
              std::is_same_v<std::variant_alternative_t<4, ScriptValue>, std::string> &&
              std::is_same_v<std::variant_alternative_t<5, ScriptValue>, ScriptObject>);

void LuaManager::PushObject(lua_State* L, std::string_view path, const ScriptObject& object) {
    auto it = ObjectKinds().find(object.kind);
    // A null object becomes nil without a log line. Either branch has to leave exactly one value,
    // because the caller counts one per argument; a bound pusher must keep to that too.
    if (!object || it == ObjectKinds().end()) {
        if (object)
            Engine::Log::Error("Lua call '" + std::string(path) + "': no binding for object kind " +
                               std::to_string(object.kind));
        lua_pushnil(L);
    } else {
        it->second(L, object.id);
    }
}

inline bool LuaManager::PushScriptValue(lua_State* L, std::string_view path, const ScriptValue& arg, int index) {
    switch (arg.index()) {
        case 1:
            lua_pushboolean(L, *std::get_if<bool>(&arg));
            return true;
        case 2:
            lua_pushnumber(L, *std::get_if<double>(&arg));
            return true;
        case 3: {
            const int64_t n = *std::get_if<int64_t>(&arg);
            // A Lua number here is a double: 9007199254740992 (2^53) passes, while
            // 9007199254740993 would be rounded and is refused instead.
            if (!Engine::ExactInLua(n)) [[unlikely]] {
                Engine::Detail::RefuseInexactInteger(path, index, std::to_string(n));
                return false;
            }
            lua_pushnumber(L, lua_Number(n));
            return true;
        }
        case 4: {
            const std::string& text = *std::get_if<std::string>(&arg);
            lua_pushlstring(L, text.data(), text.size());
            return true;
        }
        case 5:
            PushObject(L, path, *std::get_if<ScriptObject>(&arg));
            return true;
        default:
            // Index 0, the empty alternative, becomes nil and still takes up its argument
            // position.
            lua_pushnil(L);
            return true;
    }
}

std::optional<ScriptValues> LuaManager::Call(std::string_view path, std::span<const ScriptValue> args) {
    // Cleared before the early return, so a call to a closed host does not report the error of an
    // earlier call.
    lastCallRaised = false;
    if (!lua || !lua->IsOpen()) return std::nullopt;
    Engine::LuaCallResult result = lua->CallPushing(path, [&](lua_State* L) {
        // A runaway argument list is cut, never overflows the stack. The call's start leaves room
        // for a short list.
        const bool room = args.size() <= kArgumentRoom || lua_checkstack(L, int(args.size()) + 1);
        int pushed = 0;
        for (const ScriptValue& arg : args) {
            if (!room && !lua_checkstack(L, 2)) break;
            // The -1 abandons the whole call, so the function never runs with a refused integer
            // left out.
            if (!PushScriptValue(L, path, arg, pushed + 1)) return -1;
            ++pushed;
        }
        return pushed;
    });
    // Separates a script error from a missing function or a refusal, which also return nullopt.
    lastCallRaised = result.status == Engine::LuaCallStatus::Error;
    if (!result.Ok()) return std::nullopt;
    ScriptValues out;
    // A function that returns nothing gives an empty list, which callers can tell from the nullopt
    // of a failed call.
    if (result.values.empty()) return out;
    out.reserve(result.values.size());
    for (const auto& v : result.values) {
        switch (v.GetKind()) {
            case Engine::LuaValue::Kind::Boolean:
                out.emplace_back(v.AsBool());
                break;
            case Engine::LuaValue::Kind::Number:
                out.emplace_back(v.AsNumber());
                break;
            case Engine::LuaValue::Kind::String:
                out.emplace_back(std::string(v.AsString()));
                break;
            default:
                // Tables, functions and the like leave an empty value, so later results keep their
                // positions.
                out.emplace_back(std::monostate{});
                break;
        }
    }
    return out;
}

}  // namespace Corvane
