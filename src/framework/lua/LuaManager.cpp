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
    ObjectKinds()[kind] = std::move(pusher);
}

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

void LuaManager::BindStartUp() { StartUpCommand::BindManager<LuaManager>(ManagerName::Lua); }

void LuaManager::Awake() {
    loader = std::make_unique<LuaLoader>();
    lua = std::make_unique<Engine::LuaState>();
    if (!lua->IsOpen()) return;
    OpenLibs();
    lua_settop(lua->L(), 0);
    Engine::LuaEngineBindings::Register(*lua);
    lua->RegisterDelegate<void()>("CallBack");
    for (const auto& binder : Binders()) binder(*lua);
    Engine::LuaCoroutine::Register(*lua);
    ScriptHost::Register(this);
}

void LuaManager::OnDestroy() { Close(); }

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
    if (loader->beZip) {
        for (std::string_view name : kScriptBundles)
            loader->AddBundle("lua/" + std::string(name) + ".orbix3d");
    }
    lua->Start();
    lua->DoFile("Main.lua");
    Engine::LuaFunction main = lua->GetFunction("Main");
    main.Call();
    main.Release();

    if (auto* old = gameObject()->GetComponent<Engine::LuaLooper>()) {
        old->SetState(nullptr);
        Engine::Object::Destroy(old);
    }
    Engine::LuaLooper* looper = gameObject()->AddComponent<Engine::LuaLooper>();
    if (looper != nullptr) looper->SetState(lua.get());
    loop = Engine::Handle<Engine::LuaLooper>(looper);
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
    if (host == nullptr || !host->isStart) return;
    host->Close();
    facade.RemoveManager(ManagerName::Lua);
    facade.AddManager<LuaManager>(ManagerName::Lua);
}

void LuaManager::PushScriptValue(lua_State* L, std::string_view path, const ScriptValue& arg) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                lua_pushnil(L);
            } else if constexpr (std::is_same_v<V, bool>) {
                lua_pushboolean(L, v);
            } else if constexpr (std::is_same_v<V, double> || std::is_same_v<V, int64_t>) {
                lua_pushnumber(L, lua_Number(v));
            } else if constexpr (std::is_same_v<V, std::string>) {
                lua_pushlstring(L, v.data(), v.size());
            } else {
                auto it = ObjectKinds().find(v.kind);
                if (!v || it == ObjectKinds().end()) {
                    if (v)
                        Engine::Log::Error("Lua call '" + std::string(path) + "': no binding for object kind " +
                                           std::to_string(v.kind));
                    lua_pushnil(L);
                } else {
                    it->second(L, v.id);
                }
            }
        },
        arg);
}

std::optional<ScriptValues> LuaManager::Call(std::string_view path, std::span<const ScriptValue> args) {
    if (!lua || !lua->IsOpen()) return std::nullopt;
    Engine::LuaCallResult result = lua->CallPushing(path, [&](lua_State* L) {
        for (size_t i = 0; i < args.size(); ++i) {
            const int64_t* n = std::get_if<int64_t>(&args[i]);
            if (n != nullptr && !Engine::ExactInLua(*n)) {
                Engine::Detail::RefuseInexactInteger(path, int(i + 1), std::to_string(*n));
                return -1;
            }
        }
        // A runaway argument list is cut, never overflows the stack.
        const bool room = lua_checkstack(L, int(args.size()) + 1);
        int pushed = 0;
        for (const ScriptValue& arg : args) {
            if (!room && !lua_checkstack(L, 2)) break;
            PushScriptValue(L, path, arg);
            ++pushed;
        }
        return pushed;
    });
    if (!result.Ok()) return std::nullopt;
    ScriptValues out;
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
                out.emplace_back(std::monostate{});
                break;
        }
    }
    return out;
}

}  // namespace Corvane
