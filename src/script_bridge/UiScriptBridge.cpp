#include "script_bridge/UiScriptBridge.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/core/EventParam.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/BattleViewScriptBinding.h"
#include "script_bridge/CardBinding.h"
#include "script_bridge/ChatInputBinding.h"
#include "script_bridge/ScriptFacade.h"
#include "script_bridge/ScrollListBinding.h"
#include "script_bridge/TweenUtilBinding.h"
#include "ui/framework/C2LuaDelege.h"
#include "ui/framework/UIEvent.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UiScript.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/MyInputField.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/RedLinkItem.h"
#include "ui/widgets/TrunNumber.h"

namespace Corvane {

namespace {

using Engine::LuaFunction;
using Engine::LuaRef;

// The host's state itself.
struct StateRef final : UiScriptRef {
    std::shared_ptr<Engine::LuaStateToken> token;
    bool IsAlive() const override { return token && token->alive && token->L; }
};
// A table or any other value held for the UI.
struct ValueRef final : UiScriptRef {
    LuaRef ref;
    bool IsAlive() const override { return ref.IsAlive(); }
};
struct FunctionRef final : UiScriptRef {
    LuaFunction fn;
    bool IsAlive() const override { return fn.IsAlive(); }
};

lua_State* StateOf(const ScriptRef& state) {
    const auto* s = dynamic_cast<const StateRef*>(state.get());
    return s && s->IsAlive() ? s->token->L : nullptr;
}

// The value at `index` as a reference; null for nil.
ScriptRef RefAt(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    if (lua_isfunction(L, index)) {
        auto f = std::make_shared<FunctionRef>();
        f->fn = LuaFunction(L, index);
        return f;
    }
    auto v = std::make_shared<ValueRef>();
    v->ref = LuaRef(L, index);
    return v;
}

void PushRef(lua_State* L, const ScriptRef& ref) {
    bool pushed = false;
    if (const auto* v = dynamic_cast<const ValueRef*>(ref.get())) pushed = v->ref.Push(L);
    if (const auto* f = dynamic_cast<const FunctionRef*>(ref.get())) pushed = f->fn.Push(L);
    if (!pushed) lua_pushnil(L);
}

void PushVector(lua_State* L, const char* key, Engine::Vector2 v) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, v.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, v.y);
    lua_setfield(L, -2, "y");
    lua_setfield(L, -2, key);
}

void PushPointer(lua_State* L, const Engine::PointerEventData* data) {
    if (!data) return lua_pushnil(L);
    lua_createtable(L, 0, 4);
    PushVector(L, "position", data->position);
    PushVector(L, "delta", data->delta);
    PushVector(L, "pressPosition", data->pressPosition);
    lua_pushnumber(L, data->clickCount);
    lua_setfield(L, -2, "clickCount");
}

void PushComponent(lua_State* L, Engine::Component* c) {
    if (auto* table = dynamic_cast<UIGoTable*>(c)) return UiScriptBridge::Push(L, table);
    if (auto* card = dynamic_cast<Card*>(c)) return CardBinding::Push(L, card);
    if (auto* box = dynamic_cast<MyInputField*>(c)) return ChatInputBinding::Push(L, box);
    if (auto* number = dynamic_cast<TrunNumber*>(c))
        return Engine::PushHandle<TrunNumber>(L, Engine::Handle<TrunNumber>(number));
    if (auto* point = dynamic_cast<UIRedPoint*>(c))
        return Engine::PushHandle<UIRedPoint>(L, Engine::Handle<UIRedPoint>(point));
    if (ScrollListBinding::Push(L, c)) return;
    if (auto* badge = dynamic_cast<RedLinkItem*>(c))
        return Engine::PushHandle<RedLinkItem>(L, Engine::Handle<RedLinkItem>(badge));
    Engine::LuaEngineBindings::Push(L, c);
}

void PushValue(lua_State* L, const UiValue& value) {
    struct Visit {
        lua_State* L;
        void operator()(std::monostate) const { lua_pushnil(L); }
        void operator()(bool b) const { lua_pushboolean(L, b); }
        void operator()(double d) const { lua_pushnumber(L, d); }
        void operator()(const std::string& s) const { lua_pushlstring(L, s.data(), s.size()); }
        void operator()(Engine::GameObject* o) const { Engine::LuaEngineBindings::Push(L, o); }
        void operator()(Engine::Component* c) const { PushComponent(L, c); }
        void operator()(const ScriptRef& r) const { PushRef(L, r); }
        void operator()(const Engine::PointerEventData* p) const { PushPointer(L, p); }
        void operator()(const std::weak_ptr<C2LuaDelege>& d) const { Engine::PushBound(L, d); }
        void operator()(const std::weak_ptr<const EventParam>& p) const { Engine::PushBound(L, p); }
    };
    std::visit(Visit{L}, value);
}

Engine::LuaState* HostState() {
    auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    return host ? host->State() : nullptr;
}

// A path split into its keys once; the keys are interned in each state that calls it.
auto Pusher(std::span<const UiValue> args) {
    return [args](lua_State* L) {
        if (!lua_checkstack(L, int(args.size()) + 8)) return -1;
        for (const UiValue& v : args) PushValue(L, v);
        return int(args.size());
    };
}
UiCallStatus Status(const Engine::LuaCallResult& result) {
    switch (result.status) {
        case Engine::LuaCallStatus::Ok:
            return UiCallStatus::Ok;
        case Engine::LuaCallStatus::Missing:
            return UiCallStatus::Missing;
        default:
            return UiCallStatus::Error;
    }
}
// A window hook "<module>.<function>": the module's table is found by name and held until a
// module load is asked for (UtilLua::Loads); the function is looked up in that table at every
// call, so a function the module replaces is the one called. Any other path, a module that is not
// a table, or a miss in a table with a metatable goes through the call by the whole path. The
// references are copied into the path's own words, so that a call reads the path alone; they
// stay owned here.
struct HookPath {
    explicit HookPath(std::string_view path) : whole(path) {
        const size_t dot = path.find('.');
        if (dot == std::string_view::npos || dot == 0 || path.find('.', dot + 1) != std::string_view::npos) return;
        module.assign(path.substr(0, dot));
        function.assign(path.substr(dot + 1));
    }
    ~HookPath() { Release(); }
    HookPath(const HookPath&) = delete;
    HookPath& operator=(const HookPath&) = delete;

    // Finds the module's table by name now (its function's name interned beside it) and copies
    // both references into `path`; nothing held when the module is not a table, and then `path`
    // asks again at its next call.
    void Hold(const std::shared_ptr<Engine::LuaStateToken>& token, const UiScriptPath& path) const {
        Release();
        path.heldBy = nullptr;
        path.held[0] = path.held[1] = LUA_NOREF;
        if (module.empty()) return;
        lua_State* L = token->L;
        if (!lua_checkstack(L, 2)) return;
        int type = LUA_TNIL;
        if (!Engine::LuaState::PushPath(L, module, &type)) return;
        if (type != LUA_TTABLE) {
            lua_pop(L, 1);
            return;
        }
        held = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushlstring(L, function.data(), function.size());
        key = luaL_ref(L, LUA_REGISTRYINDEX);
        heldIn = token;
        path.heldBy = token.get();
        path.heldAt = UtilLua::Loads();
        path.held[0] = held;
        path.held[1] = key;
    }
    void Release() const {
        if (heldIn && heldIn->alive && heldIn->L) {
            luaL_unref(heldIn->L, LUA_REGISTRYINDEX, held);
            luaL_unref(heldIn->L, LUA_REGISTRYINDEX, key);
            luaL_unref(heldIn->L, LUA_REGISTRYINDEX, pair);
        }
        held = key = pair = LUA_NOREF;
        pairWith = 0;
        heldIn.reset();  // kept while held: the token's address names the state in the path
    }

    // Makes the caller of this hook followed by `second`'s, both held now in the same state: it
    // looks each function up in its held table at the call (a raw get, as a miss asks the call by
    // path) and calls them in turn with its own arguments, answering 0, or 1 or 2 when the first
    // or the second was not there (nothing called from there on). Before each call it sets its
    // upvalue `stage`, which names the hook that raised an error. A caller made for one argument
    // takes it by name, not as varargs (a frame's hooks pass the frame time alone): a vararg frame
    // costs the interpreter a copy of its arguments and keeps the compiler off. The maker is
    // compiled once per state and kept in its registry.
    void HoldPair(lua_State* L, const UiScriptPath& path, const HookPath& second, const UiScriptPath& other,
                  size_t args) const {
        luaL_unref(L, LUA_REGISTRYINDEX, pair);
        pair = LUA_NOREF;
        pairWith = 0;
        const int base = lua_gettop(L);
        if (!lua_checkstack(L, 7) || !PushPairMaker(L)) return;
        lua_rawgeti(L, LUA_REGISTRYINDEX, path.held[0]);
        lua_rawgeti(L, LUA_REGISTRYINDEX, path.held[1]);
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.held[0]);
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.held[1]);
        lua_pushboolean(L, args == 1);
        if (lua_pcall(L, 5, 1, 0) != 0 || !lua_isfunction(L, -1)) {
            lua_settop(L, base);
            return;
        }
        pair = luaL_ref(L, LUA_REGISTRYINDEX);
        pairWith = second.serial;
        pairAt = path.heldAt;
        pairArgs = args == 1 ? 1 : kAnyArgs;
    }
    static bool PushPairMaker(lua_State* L) {
        static constexpr const char* kKey = "corvane.ui_hook_pair";
        lua_getfield(L, LUA_REGISTRYINDEX, kKey);
        if (lua_isfunction(L, -1)) return true;
        lua_pop(L, 1);
        static constexpr std::string_view kMaker =
            "local rawget, type = rawget, type\n"
            "return function(A, a, B, b, one)\n"
            "  local stage = 0\n"
            "  if one then\n"
            "    return function(x)\n"
            "      local f = rawget(A, a)\n"
            "      if type(f) ~= 'function' then return 1 end\n"
            "      stage = 1\n"
            "      f(x)\n"
            "      local g = rawget(B, b)\n"
            "      if type(g) ~= 'function' then return 2 end\n"
            "      stage = 2\n"
            "      g(x)\n"
            "      return 0\n"
            "    end\n"
            "  end\n"
            "  return function(...)\n"
            "    local f = rawget(A, a)\n"
            "    if type(f) ~= 'function' then return 1 end\n"
            "    stage = 1\n"
            "    f(...)\n"
            "    local g = rawget(B, b)\n"
            "    if type(g) ~= 'function' then return 2 end\n"
            "    stage = 2\n"
            "    g(...)\n"
            "    return 0\n"
            "  end\n"
            "end\n";
        if (luaL_loadbuffer(L, kMaker.data(), kMaker.size(), "=ui hooks") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            lua_pop(L, 1);
            return false;
        }
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kKey);
        return true;
    }
    // The pair caller's `stage` after an error: the hook that raised it (1 or 2).
    static int StageOf(lua_State* L, int ref) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        int stage = 1;
        for (int n = 1;; ++n) {
            const char* name = lua_getupvalue(L, -1, n);
            if (name == nullptr) break;
            const bool found = std::string_view(name) == "stage";
            if (found) stage = int(lua_tointeger(L, -1));
            lua_pop(L, 1);
            if (found) break;
        }
        lua_pop(L, 1);
        return stage == 2 ? 2 : 1;
    }

    mutable int held = LUA_NOREF, key = LUA_NOREF;  // the module's table, the function's name
    // The caller of this hook and the next one of its window, made for the path numbered
    // `pairWith` at load count `pairAt`.
    mutable int pair = LUA_NOREF;
    mutable uint64_t pairWith = 0, pairAt = 0;
    // The arguments the caller takes: one by name, or any number.
    static constexpr size_t kAnyArgs = size_t(-1);
    mutable size_t pairArgs = kAnyArgs;
    const uint64_t serial = ++serials;  // names this path to the hook before it
    static inline uint64_t serials = 0;
    mutable std::shared_ptr<Engine::LuaStateToken> heldIn;
    Engine::LuaPath whole;
    std::string module, function;  // empty unless the path has exactly two keys
};

class Bridge final : public IUiScript {
public:
    ScriptRef CurrentState() override {
        Engine::LuaState* state = HostState();
        if (!state || !state->IsOpen()) return nullptr;
        auto s = std::make_shared<StateRef>();
        s->token = Engine::LuaStateToken::Of(state->L());
        return s->IsAlive() ? s : nullptr;
    }
    ScriptRef NewTable(const ScriptRef& state) override {
        lua_State* L = StateOf(state);
        if (!L || !lua_checkstack(L, 2)) return nullptr;
        lua_newtable(L);
        ScriptRef table = RefAt(L, -1);
        lua_pop(L, 1);
        return table;
    }
    void SetField(const ScriptRef& table, std::string_view key, const UiValue& value) override {
        const auto* t = dynamic_cast<const ValueRef*>(table.get());
        lua_State* L = t ? t->ref.State() : nullptr;
        if (!L || !lua_checkstack(L, 8) || !t->ref.Push(L)) return;
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        PushValue(L, value);
        lua_setfield(L, -2, std::string(key).c_str());
        lua_pop(L, 1);
    }
    ScriptRef GetFunction(const ScriptRef& state, std::string_view name) override {
        Engine::LuaState* host = HostState();
        if (!host || host->L() != StateOf(state)) return nullptr;
        LuaFunction fn = host->GetFunction(name);
        if (fn.Empty()) return nullptr;
        auto f = std::make_shared<FunctionRef>();
        f->fn = std::move(fn);
        return f;
    }
    void Call(const ScriptRef& function, std::span<const UiValue> args) override {
        const auto* f = dynamic_cast<const FunctionRef*>(function.get());
        if (!f || !f->IsAlive()) return;
        // A Lua error is logged with its traceback by the call and ends this call only.
        f->fn.CallWith([&](lua_State* L) {
            if (!lua_checkstack(L, int(args.size()) + 8)) return -1;
            for (const UiValue& v : args) PushValue(L, v);
            return int(args.size());
        });
    }
    UiCallStatus CallPath(std::string_view path, std::span<const UiValue> args) override {
        Engine::LuaState* host = CachedHost();
        return host ? Status(host->CallPushingIfPresent(path, Pusher(args))) : UiCallStatus::Missing;
    }
    UiScriptPath MakePath(std::string_view path) override {
        return UiScriptPath(std::string(path), std::make_shared<const HookPath>(path), this);
    }
    UiCallStatus CallPath(const UiScriptPath& path, std::span<const UiValue> args) override {
        if (path.preparedBy != this || !path.prepared) return CallPath(path.text, args);
        Engine::LuaState* host = CachedHost();
        return host ? CallHook(*host, path, args) : UiCallStatus::Missing;
    }
    std::array<UiCallStatus, 2> CallPaths(const UiScriptPath& first, const UiScriptPath& second,
                                          std::span<const UiValue> args) override {
        Engine::LuaState* host = CachedHost();
        if (!host || first.preparedBy != this || !first.prepared || second.preparedBy != this || !second.prepared)
            [[unlikely]] return IUiScript::CallPaths(first, second, args);
        const auto& one = *static_cast<const HookPath*>(first.prepared.get());
        const auto& two = *static_cast<const HookPath*>(second.prepared.get());
        const uint64_t loads = UtilLua::Loads();
        if (first.heldBy != token_.get() || first.heldAt != loads) [[unlikely]]
            one.Hold(token_, first);
        if (second.heldBy != token_.get() || second.heldAt != loads) [[unlikely]]
            two.Hold(token_, second);
        if (first.heldBy == nullptr || second.heldBy == nullptr) [[unlikely]]
            return CallInTurn(*host, first, second, args);
        if (one.pairWith != two.serial || one.pairAt != loads ||
            (one.pairArgs != HookPath::kAnyArgs && one.pairArgs != args.size())) [[unlikely]] {
            one.HoldPair(token_->L, first, two, second, args.size());
            if (one.pairWith != two.serial) return CallInTurn(*host, first, second, args);
        }
        return CallPair(*host, one, first, second, args);
    }

private:
    std::array<UiCallStatus, 2> CallInTurn(Engine::LuaState& host, const UiScriptPath& first,
                                           const UiScriptPath& second, std::span<const UiValue> args) {
        const UiCallStatus a = CallHook(host, first, args);
        return {a, a == UiCallStatus::Error ? UiCallStatus::Missing : CallHook(host, second, args)};
    }
    // Both hooks held: one protected call of their pair caller.
    std::array<UiCallStatus, 2> CallPair(Engine::LuaState& host, const HookPath& one, const UiScriptPath& first,
                                         const UiScriptPath& second, std::span<const UiValue> args) {
        lua_State* L = token_->L;
        const int base = lua_gettop(L);
        if (!Engine::Detail::HasCallRoom(L, base) ||
            (args.size() + 2 + 3 > size_t(LUA_MINSTACK) - 3 && !lua_checkstack(L, int(args.size()) + 8)))
            [[unlikely]] return CallInTurn(host, first, second, args);
        Engine::Detail::PushTraceback(L, *token_);
        lua_rawgeti(L, LUA_REGISTRYINDEX, one.pair);
        for (const UiValue& v : args) {
            // A number, the usual argument of a frame's hook, without the visit.
            if (const double* d = std::get_if<double>(&v)) {
                lua_pushnumber(L, *d);
            } else {
                PushValue(L, v);
            }
        }
        Engine::LuaStateToken& token = *token_;
        ++token.depth;
        const int status = lua_pcall(L, int(args.size()), 1, base + 1);
        --token.depth;
        std::array<UiCallStatus, 2> answer{UiCallStatus::Ok, UiCallStatus::Ok};
        int missing = 0;
        if (status != 0) [[unlikely]] {
            const int stage = HookPath::StageOf(L, one.pair);
            Engine::LuaCallResult failed;
            Engine::Detail::CallFailed(L, base, stage == 1 ? first.text : second.text, failed);
            answer = stage == 1 ? std::array{UiCallStatus::Error, UiCallStatus::Missing}
                                : std::array{UiCallStatus::Ok, UiCallStatus::Error};
        } else {
            missing = int(lua_tointeger(L, -1));
            lua_settop(L, base);
        }
        if (token.closePending && token.depth == 0) [[unlikely]] {
            Engine::Detail::CloseAfterCall(token, L);
            if (missing == 1) answer = {UiCallStatus::Missing, UiCallStatus::Missing};
            if (missing == 2) answer[1] = UiCallStatus::Missing;
            return answer;
        }
        // A miss in a table with a metatable asks its __index, as the call by path does; the
        // hooks after it go on in turn.
        if (missing == 1) [[unlikely]] {
            const UiCallStatus a = Status(host.CallPushingIfPresent(
                static_cast<const HookPath*>(first.prepared.get())->whole, Pusher(args)));
            return {a, a == UiCallStatus::Error ? UiCallStatus::Missing : CallHook(host, second, args)};
        }
        if (missing == 2) [[unlikely]]
            answer[1] = Status(host.CallPushingIfPresent(
                static_cast<const HookPath*>(second.prepared.get())->whole, Pusher(args)));
        return answer;
    }

    // A prepared path of this bridge, the host open.
    UiCallStatus CallHook(Engine::LuaState& host, const UiScriptPath& path, std::span<const UiValue> args) {
        const auto& hook = *static_cast<const HookPath*>(path.prepared.get());
        if (path.heldBy != token_.get() || path.heldAt != UtilLua::Loads()) [[unlikely]]
            hook.Hold(token_, path);
        if (path.heldBy == nullptr) return Status(host.CallPushingIfPresent(hook.whole, Pusher(args)));
        // The module's table as held, its function looked up now.
        lua_State* L = token_->L;
        const int base = lua_gettop(L);
        if (!Engine::Detail::HasCallRoom(L, base)) [[unlikely]]
            return Status(host.CallPushingIfPresent(hook.whole, Pusher(args)));
        Engine::Detail::PushTraceback(L, *token_);
        lua_rawgeti(L, LUA_REGISTRYINDEX, path.held[0]);
        lua_rawgeti(L, LUA_REGISTRYINDEX, path.held[1]);
        lua_rawget(L, -2);
        if (!lua_isfunction(L, -1)) [[unlikely]] {
            lua_settop(L, base);
            // A miss in a table with a metatable asks its __index, as the call by path does.
            return Status(host.CallPushingIfPresent(hook.whole, Pusher(args)));
        }
        // The call's room holds a short argument list (a pointer's table takes three slots more).
        if (args.size() + 3 + 3 > size_t(LUA_MINSTACK) - 3 && !lua_checkstack(L, int(args.size()) + 8)) [[unlikely]] {
            lua_settop(L, base);
            return UiCallStatus::Error;
        }
        for (const UiValue& v : args) {
            // A number, the usual argument of a frame's hook, without the visit.
            if (const double* d = std::get_if<double>(&v)) {
                lua_pushnumber(L, *d);
            } else {
                PushValue(L, v);
            }
        }
        return Status(Engine::Detail::ProtectedCallInline(*token_, base, int(args.size()), path.text, 1));
    }

    // Window hooks call every frame: the host's state is kept while it is open.
    Engine::LuaState* CachedHost() {
        if (token_ && token_->alive && !token_->closePending) [[likely]]
            return state_;
        state_ = HostState();
        token_ = state_ && state_->IsOpen() ? Engine::LuaStateToken::Of(state_->L()) : nullptr;
        if (!token_) state_ = nullptr;
        return state_;
    }
    Engine::LuaState* state_ = nullptr;
    std::shared_ptr<Engine::LuaStateToken> token_;
};

Bridge& TheBridge() {
    static Bridge bridge;
    return bridge;
}

// ---- UIGoTable ----

UIGoTable* Self(lua_State* L, const char* fn) { return Engine::CheckBound<UIGoTable>(L, 1, fn); }

int GoTable_CreateLuaGoTable(lua_State* L) {
    UIGoTable* self = Self(L, "CreateLuaGoTable");
    return Engine::GuardCall(L, [&] {
        PushRef(L, self->CreateLuaGoTable());
        return 1;
    });
}

int GoTable_GetLuaGoTable(lua_State* L) {
    UIGoTable* self = Self(L, "GetLuaGoTable");
    PushRef(L, self->GetLuaGoTable());
    return 1;
}

int GoTable_SetLuaGoTable(lua_State* L) {
    UIGoTable* self = Self(L, "SetLuaGoTable");
    if (!lua_isnoneornil(L, 2) && !lua_istable(L, 2)) return luaL_argerror(L, 2, "table expected");
    self->SetLuaGoTable(RefAt(L, 2));
    return 0;
}

int GoTable_SetGoTable(lua_State* L) { return GoTable_SetLuaGoTable(L); }

int GoTable_GetClick(lua_State* L) {
    Self(L, "luaOnBtnClick");
    PushRef(L, UIGoTable::luaOnBtnClick);
    return 1;
}

int GoTable_SetClick(lua_State* L) {
    Self(L, "luaOnBtnClick");
    if (!lua_isnoneornil(L, 2) && !lua_isfunction(L, 2)) return luaL_argerror(L, 2, "function expected");
    UIGoTable::luaOnBtnClick = RefAt(L, 2);
    return 0;
}

void PushTreeRef(lua_State* L, const TreeRef& ref) {
    if (ref.isComponent()) return PushComponent(L, ref.component());
    Engine::LuaEngineBindings::Push(L, ref.object());
}

int GoTable_GetUiNodeArray(lua_State* L) {
    UIGoTable* self = Self(L, "GetUiNodeArray");
    return Engine::GuardCall(L, [&] {
        const auto& nodes = self->GetUiNodeArray();
        lua_createtable(L, int(nodes.size()), 0);
        for (size_t i = 0; i < nodes.size(); ++i) {
            lua_createtable(L, 0, 3);
            lua_pushlstring(L, nodes[i].KeyName.data(), nodes[i].KeyName.size());
            lua_setfield(L, -2, "KeyName");
            PushTreeRef(L, nodes[i].Obj);
            lua_setfield(L, -2, "Obj");
            PushTreeRef(L, nodes[i].gameObject);
            lua_setfield(L, -2, "gameObject");
            lua_rawseti(L, -2, int(i + 1));
        }
        return 1;
    });
}

int GoTable_GetUiDic(lua_State* L) {
    UIGoTable* self = Self(L, "GetUiDic");
    return Engine::GuardCall(L, [&] {
        const auto dic = self->GetUiDic();  // a repeated key raises to the caller
        lua_createtable(L, 0, int(dic.size()));
        for (const auto& [key, ref] : dic) {
            PushTreeRef(L, ref);
            lua_setfield(L, -2, key.c_str());
        }
        return 1;
    });
}

int GoTable_Eq(lua_State* L) {
    UIGoTable* a = Engine::ToBound<UIGoTable>(L, 1);
    UIGoTable* b = Engine::ToBound<UIGoTable>(L, 2);
    lua_pushboolean(L, a != nullptr && a == b);
    return 1;
}

// ---- UIEvent ----

Engine::GameObject* ObjectArg(lua_State* L, int index) {
    return Engine::ToBound<Engine::GameObject>(L, index);
}

// The function argument: anything but a live function is none.
ScriptRef FunctionArg(lua_State* L, int index) {
    return lua_isfunction(L, index) ? RefAt(L, index) : nullptr;
}

int32_t ParamArg(lua_State* L, int index, const char* fn) {
    if (!lua_isnumber(L, index)) luaL_error(L, "UIEvent.%s: the param must be a number", fn);
    const lua_Number n = lua_tonumber(L, index);
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        luaL_error(L, "UIEvent.%s: the param is out of range", fn);
    return int32_t(n);
}

int Event_AddButtonClick(lua_State* L) {
    if (lua_gettop(L) >= 3) {
        const int32_t param = ParamArg(L, 2, "AddButtonClick");
        return Engine::GuardCall(L, [&] {
            UIEvent::AddButtonClick(ObjectArg(L, 1), param, FunctionArg(L, 3));
            return 0;
        });
    }
    return Engine::GuardCall(L, [&] {
        UIEvent::AddButtonClick(ObjectArg(L, 1), FunctionArg(L, 2));
        return 0;
    });
}

int Event_AddToggleClick(lua_State* L) {
    if (lua_gettop(L) >= 3) {
        const int32_t param = ParamArg(L, 2, "AddToggleClick");
        return Engine::GuardCall(L, [&] {
            UIEvent::AddToggleClick(ObjectArg(L, 1), param, FunctionArg(L, 3));
            return 0;
        });
    }
    return Engine::GuardCall(L, [&] {
        UIEvent::AddToggleClick(ObjectArg(L, 1), FunctionArg(L, 2));
        return 0;
    });
}

template <void (*F)(Engine::GameObject*, const ScriptRef&)>
int Event_WithFunction(lua_State* L) {
    return Engine::GuardCall(L, [&] {
        F(ObjectArg(L, 1), FunctionArg(L, 2));
        return 0;
    });
}

template <void (*F)(Engine::GameObject*)>
int Event_Clear(lua_State* L) {
    return Engine::GuardCall(L, [&] {
        F(ObjectArg(L, 1));
        return 0;
    });
}

int Event_ClearAll(lua_State* L) {
    return Engine::GuardCall(L, [&] {
        UIEvent::ClearAll();
        return 0;
    });
}

template <class C>
int Event_GetList(lua_State* L, const std::vector<Engine::Handle<C>>& list) {
    lua_createtable(L, int(list.size()), 0);
    int n = 0;
    for (const auto& h : list) {
        if (C* c = h.Get()) {
            Engine::LuaEngineBindings::Push(L, c);
            lua_rawseti(L, -2, ++n);
        }
    }
    return 1;
}

// A list from the scripts: the entries that are controls of that kind (others are logged).
template <class C>
int Event_SetList(lua_State* L, std::vector<Engine::Handle<C>>& list, const char* name) {
    if (!lua_istable(L, 1)) return luaL_error(L, "UIEvent.%s: a table is expected", name);
    std::vector<Engine::Handle<C>> taken;
    const int count = int(lua_objlen(L, 1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 1, i);
        C* c = dynamic_cast<C*>(Engine::ToBound<Engine::Component>(L, -1));
        lua_pop(L, 1);
        if (c) {
            taken.emplace_back(c);
        } else {
            Engine::Log::Error(std::string("UIEvent.") + name + ": entry " + std::to_string(i) +
                               " is no control; left out");
        }
    }
    list = std::move(taken);
    return 0;
}

int Event_GetTogs(lua_State* L) { return Event_GetList(L, UIEvent::togs); }
int Event_SetTogs(lua_State* L) { return Event_SetList(L, UIEvent::togs, "togs"); }
int Event_GetSliders(lua_State* L) { return Event_GetList(L, UIEvent::sliders); }
int Event_SetSliders(lua_State* L) { return Event_SetList(L, UIEvent::sliders, "sliders"); }

// ---- TrunNumber ----

TrunNumber* Number(lua_State* L, const char* fn) { return Engine::CheckBound<TrunNumber>(L, 1, fn); }

int Number_GetPrefab(lua_State* L) {
    PushTreeRef(L, Number(L, "prefab")->prefab);
    return 1;
}

// An object, a component or nil.
int Number_SetPrefab(lua_State* L) {
    TrunNumber* self = Number(L, "prefab");
    if (lua_isnoneornil(L, 2)) {
        self->prefab = {};
    } else if (auto* c = Engine::ToBound<Engine::Component>(L, 2)) {
        self->prefab = TreeRef(c);
    } else {
        self->prefab = TreeRef(Engine::CheckBound<Engine::GameObject>(L, 2, "TrunNumber.prefab"));
    }
    return 0;
}

// The sprites in digit order, each an "Engine.Sprite" handle (nil for an empty slot).
int Number_GetSprites(lua_State* L) {
    const auto& sprites = Number(L, "sprites")->sprites;
    lua_createtable(L, int(sprites.size()), 0);
    for (size_t i = 0; i < sprites.size(); ++i) {
        Engine::PushBound(L, sprites[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

// The sprite handle at `index` (given out by `sprites`), or null.
const Engine::SharedBox<Engine::Sprite>* SpriteAt(lua_State* L, int index) {
    return dynamic_cast<const Engine::SharedBox<Engine::Sprite>*>(Engine::Detail::ToBox(L, index));
}

// A sequence of sprites as `sprites` gives them; any other entry is refused before the list
// changes (every entry is checked before a C++ object exists).
int Number_SetSprites(lua_State* L) {
    TrunNumber* self = Number(L, "sprites");
    if (!lua_istable(L, 2)) return luaL_error(L, "TrunNumber.sprites: a table of sprites is expected");
    const int count = int(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        if (SpriteAt(L, -1) == nullptr) return luaL_error(L, "TrunNumber.sprites: entry %d is no sprite", i);
        lua_pop(L, 1);
    }
    return Engine::GuardCall(L, [&] {
        std::vector<std::shared_ptr<Engine::Sprite>> taken;
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 2, i);
            taken.push_back(SpriteAt(L, -1)->object);
            lua_pop(L, 1);
        }
        self->sprites = std::move(taken);
        return 0;
    });
}

// The curve as its keys: a sequence of tables {time, value, inTangent, outTangent}.
int Number_GetCurve(lua_State* L) {
    const auto& keys = Number(L, "timeCurve")->timeCurve.keys();
    lua_createtable(L, int(keys.size()), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        lua_createtable(L, 0, 4);
        lua_pushnumber(L, keys[i].time);
        lua_setfield(L, -2, "time");
        lua_pushnumber(L, keys[i].value);
        lua_setfield(L, -2, "value");
        lua_pushnumber(L, keys[i].inTangent);
        lua_setfield(L, -2, "inTangent");
        lua_pushnumber(L, keys[i].outTangent);
        lua_setfield(L, -2, "outTangent");
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

// Key `i` of the table at 2 read into `key`; false (nothing popped but the key) when a field is
// wrong: time and value are required, a missing tangent is 0.
constexpr const char* kKeyFields[] = {"time", "value", "inTangent", "outTangent"};
int ReadKey(lua_State* L, int i, Engine::Keyframe& key) {
    lua_rawgeti(L, 2, i);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    for (int f = 0; f < 4; ++f) {
        lua_getfield(L, -1, kKeyFields[f]);
        const bool number = lua_type(L, -1) == LUA_TNUMBER;
        if (!number && (f < 2 || !lua_isnil(L, -1))) {
            lua_pop(L, 2);
            return f;
        }
        if (number) *fields[f] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 4;
}

// Keys as `timeCurve` gives them, every key checked before the curve changes.
int Number_SetCurve(lua_State* L) {
    TrunNumber* self = Number(L, "timeCurve");
    if (!lua_istable(L, 2)) return luaL_error(L, "TrunNumber.timeCurve: a table of keys is expected");
    const int count = int(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
        Engine::Keyframe key;
        const int read = ReadKey(L, i, key);
        if (read < 0) return luaL_error(L, "TrunNumber.timeCurve: key %d is no table", i);
        if (read < 4) return luaL_error(L, "TrunNumber.timeCurve: key %d needs a number %s", i, kKeyFields[read]);
    }
    return Engine::GuardCall(L, [&] {
        std::vector<Engine::Keyframe> keys(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i) ReadKey(L, i, keys[size_t(i - 1)]);
        self->timeCurve = Engine::AnimationCurve(std::move(keys));
        return 0;
    });
}

// ---- C2LuaDelege ----

int Delege_Call(lua_State* L) {
    C2LuaDelege* self = Engine::CheckBound<C2LuaDelege>(L, 1, "Call");
    return Engine::GuardCall(L, [&] {
        self->Call();
        return 0;
    });
}

void Register(Engine::LuaState& state) {
    lua_State* L = state.L();
    // The close agent of Lua windows; the scripts run `agent:Call()` when the window may close.
    state.BeginClass<C2LuaDelege>("C2LuaDelege").Method("Call", &Delege_Call);
    // A window's parameter record: handed to the scripts as it is.
    state.BeginClass<EventParam>("EventParam");
    state.BeginClass<UIGoTable>("UIGoTable")
        .Base<Engine::Component>()
        .Method("AddTrans", [](UIGoTable& t) { t.AddTrans(); })
        .Method("SetLuaGoTable", &GoTable_SetLuaGoTable)
        .Method("GetLuaGoTable", &GoTable_GetLuaGoTable)
        .Method("GetUiNodeArray", &GoTable_GetUiNodeArray)
        .Method("GetUiDic", &GoTable_GetUiDic)
        .Method("CreateLuaGoTable", &GoTable_CreateLuaGoTable)
        .Method("BindClick", [](UIGoTable& t) { t.BindClick(); })
        .Method("GetPath", [](UIGoTable&, Engine::Transform* trans) { return UIGoTable::GetPath(trans); })
        .Method("Clear", [](UIGoTable& t) { t.Clear(); })
        .Property(
            "Layer", [](const UIGoTable& t) { return int(t.Layer); },
            [](UIGoTable& t, int layer) {
                if (layer < -1 || layer > 4) throw std::invalid_argument("UIGoTable.Layer must be -1 to 4");
                t.Layer = UILayer(layer);
            })
        .Property("goTable", &GoTable_GetLuaGoTable, &GoTable_SetGoTable)
        .Property("luaOnBtnClick", &GoTable_GetClick, &GoTable_SetClick)
        .Property("autoSetExistMask", &UIGoTable::autoSetExistMask)
        .Property("ExistMask", &UIGoTable::ExistMask);
    if (Engine::Detail::PushClassMetatable(L, Engine::ClassOf<UIGoTable>())) {
        lua_pushcfunction(L, &GoTable_Eq);
        lua_setfield(L, -2, "__eq");
        lua_pop(L, 1);
    }

    // Scripts may construct it, though every member is static.
    state.BeginClass<UIEvent>("UIEvent")
        .Constructor<>()
        .Function("AddButtonClick", &Event_AddButtonClick)
        .Function("ClearButtonClick", &Event_Clear<&UIEvent::ClearButtonClick>)
        .Function("AddToggleClick", &Event_AddToggleClick)
        .Function("ClearToggleClick", &Event_Clear<&UIEvent::ClearToggleClick>)
        .Function("RegistPress", &Event_WithFunction<&UIEvent::RegistPress>)
        .Function("AddSliderValueChanged", &Event_WithFunction<&UIEvent::AddSliderValueChanged>)
        .Function("ClearSliderValueChanged", &Event_Clear<&UIEvent::ClearSliderValueChanged>)
        .Function("AddScrollRectValueChanged", &Event_WithFunction<&UIEvent::AddScrollRectValueChanged>)
        .Function("ClearScrollRectValueChanged", &Event_Clear<&UIEvent::ClearScrollRectValueChanged>)
        .Function("ClearAll", &Event_ClearAll)
        .StaticProperty("togs", &Event_GetTogs, &Event_SetTogs)
        .StaticProperty("sliders", &Event_GetSliders, &Event_SetSliders);

    // The scripts' no-argument callback: CallBack(fn) wraps a function for the members that take one.
    state.RegisterDelegate<void()>("CallBack");
    CardBinding::Register(state);
    ChatInputBinding::Register(state);
    ScrollListBinding::Register(state);
    TweenUtilBinding::Register(state);
    // Any badge view: the scripts show or hide it and read its path.
    state.BeginClass<RedLinkItem>("RedLinkItem")
        .Base<Engine::Component>()
        .Method("RedPointEnable", [](RedLinkItem& item) { item.RedPointEnable(); })
        .Method("RedPointDisable", [](RedLinkItem& item) { item.RedPointDisable(); })
        .ReadOnly("Link", [](const RedLinkItem& item) { return item.Link(); });
    // The page assets' badge view: its path is authored, and scripts may set it.
    state.BeginClass<UIRedPoint>("UIRedPoint").Base<RedLinkItem>().Property("link", &UIRedPoint::link);
    // The rolling number: its digit template, digit sprites and timing curve are authored with the
    // page, and scripts may read and replace them.
    state.BeginClass<Engine::Sprite>("Engine.Sprite");
    state.BeginClass<TrunNumber>("TrunNumber")
        .Base<Engine::Component>()
        .Method("Value", [](TrunNumber& n, int32_t value) { n.Value(value); })
        .Method("ValueTo", [](TrunNumber& n, int32_t start, int32_t end) { n.ValueTo(start, end); })
        .Property("prefab", &Number_GetPrefab, &Number_SetPrefab)
        .Property("isImage", &TrunNumber::isImage)
        .Property("sprites", &Number_GetSprites, &Number_SetSprites)
        .Property("timeCurve", &Number_GetCurve, &Number_SetCurve)
        .Property("time", &TrunNumber::time)
        .Property("loops", &TrunNumber::loops)
        .Property("delayTime", &TrunNumber::delayTime);
}

}  // namespace

void UiScriptBridge::Bind() {
    BattleViewScriptBinding::Bind();
    ScriptFacade::Bind();
    static bool bound = false;
    UiScript::Register(&TheBridge());
    if (bound) return;
    bound = true;
    LuaManager::AddBinder(&Register);
}

ScriptRef UiScriptBridge::Hold(lua_State* L, int index) { return RefAt(L, index); }
void UiScriptBridge::PushHeld(lua_State* L, const ScriptRef& ref) { PushRef(L, ref); }

void UiScriptBridge::Push(lua_State* L, UIGoTable* table) {
    if (!table) return lua_pushnil(L);
    Engine::PushHandle<UIGoTable>(L, Engine::Handle<UIGoTable>(table));
}

}  // namespace Corvane
