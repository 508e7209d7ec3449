// Calls across the Lua boundary, each beside the plain Lua C API doing the same work the way a
// plain C API user would: the message handler kept in the registry, nothing allocated per call.
// The "allocs" counter is the allocations per call of the whole process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "AllocationCount.h"
#include "PairedRounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "framework/core/UtilLua.h"
#include "framework/lua/LuaManager.h"

namespace {

// The framework's calls by path discard what the scripts return, so the called function returns
// nothing here.
constexpr char kModule[] = "local total = 0 Bench = { Add = function(a, b) total = total + a + b end }";

// The message handler a plain C API user writes, kept in the registry.
int PlainTraceback(lua_State* L) {
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

int KeepHandler(lua_State* L) {
    lua_pushcfunction(L, PlainTraceback);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// The calls, each with its baseline, on one state. The baseline of the calls by path looks up the
// global table's field, then the function's, and makes a protected call with the registry's
// handler; the baseline of the cached reference keeps the function in the registry.
class Calls {
public:
    Calls() {
        world_.emplace();
        host_ = Engine::GameObject::Create("LuaManager")->AddComponent<Corvane::LuaManager>();
        host_->State()->DoString(kModule);
        L_ = host_->State()->L();
        handler_ = KeepHandler(L_);
        lua_getfield(L_, LUA_GLOBALSINDEX, "Bench");
        lua_getfield(L_, -1, "Add");
        function_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        lua_pop(L_, 1);
        add_ = host_->State()->GetFunction("Bench.Add");
    }
    ~Calls() {
        add_.Release();
        host_->Close();
    }

    bool PlainByPath() {
        int base = lua_gettop(L_);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, handler_);
        lua_getfield(L_, LUA_GLOBALSINDEX, "Bench");
        lua_getfield(L_, -1, "Add");
        lua_remove(L_, -2);
        lua_pushnumber(L_, 1);
        lua_pushnumber(L_, 2);
        bool ok = lua_pcall(L_, 2, 0, base + 1) == 0;
        lua_settop(L_, base);
        return ok;
    }
    bool PlainByReference() {
        int base = lua_gettop(L_);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, handler_);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, function_);
        lua_pushnumber(L_, 1);
        lua_pushnumber(L_, 2);
        bool ok = lua_pcall(L_, 2, 0, base + 1) == 0;
        lua_settop(L_, base);
        return ok;
    }
    bool ByDottedPath() { return host_->State()->Call("Bench.Add", 1.0, 2.0).Ok(); }
    bool BySplitPath() {
        static const Engine::LuaPath kPath("Bench.Add");
        return host_->State()->Call(kPath, 1.0, 2.0).Ok();
    }
    bool ByReference() { return add_.Call(1.0, 2.0).Ok(); }
    bool CallMethod() {
        static const Corvane::ScriptValue args[] = {1.0, 2.0};
        return Corvane::UtilLua::CallMethod("Bench", "Add", args).has_value();
    }

private:
    std::optional<Engine::TestWorld> world_;
    Corvane::LuaManager* host_ = nullptr;
    lua_State* L_ = nullptr;
    int handler_ = LUA_NOREF;
    int function_ = LUA_NOREF;
    Engine::LuaFunction add_;
};

using Member = bool (Calls::*)();

// One kind of call alone.
void Single(benchmark::State& s, Member call) {
    Calls calls;
    double sum = 0;
    const long before = Bench::Allocations();
    for (auto _ : s) sum += (calls.*call)() ? 1 : 0;
    Bench::CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

// Ours and its baseline in alternating rounds of the same run (PairedRounds.h).
void Paired(benchmark::State& s, Member ours, Member baseline) {
    constexpr int kRound = 2000;
    Calls calls;
    double sum = 0;
    auto round = [&](Member call) {
        return [&, call] {
            for (int i = 0; i < kRound; ++i) sum += (calls.*call)() ? 1 : 0;
        };
    };
    Bench::PairedRounds(s, kRound, round(ours), round(baseline));
    benchmark::DoNotOptimize(sum);
}

struct Counter {
    int64_t total = 0;
    void Add(int n) { total += n; }
};

// Baseline: the same method written by hand as a plain lua_CFunction, with the C API's own checks
// of its arguments (the object's metatable, an integer).
int PlainAdd(lua_State* L) {
    auto* counter = *static_cast<Counter**>(luaL_checkudata(L, 1, "PlainCounter"));
    counter->Add(int(luaL_checkinteger(L, 2)));
    return 0;
}

constexpr int kInner = 1000;

void BM_PlainCFunctionFromLua(benchmark::State& s) {
    Engine::LuaState state;
    lua_State* L = state.L();
    Counter counter;
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = &counter;
    luaL_newmetatable(L, "PlainCounter");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "counter");
    lua_register(L, "PlainAdd", PlainAdd);
    state.DoString("function Run(n) local c, f = counter, PlainAdd for i = 1, n do f(c, 1) end end");
    for (auto _ : s) state.Call("Run", kInner);
    s.SetItemsProcessed(s.iterations() * kInner);
    benchmark::DoNotOptimize(counter.total);
}

void BM_BoundMethodFromLua(benchmark::State& s) {
    Engine::LuaState state;
    state.BeginClass<Counter>("Counter").Constructor<>().Method<&Counter::Add>("Add");
    state.DoString(
        "counter = Counter.New() function Run(n) local c = counter for i = 1, n do c:Add(1) end end");
    for (auto _ : s) state.Call("Run", kInner);
    s.SetItemsProcessed(s.iterations() * kInner);
}

}  // namespace

BENCHMARK_CAPTURE(Single, PlainApiCallByPath, &Calls::PlainByPath);
BENCHMARK_CAPTURE(Single, CallByDottedPath, &Calls::ByDottedPath);
BENCHMARK_CAPTURE(Single, CallBySplitPath, &Calls::BySplitPath);
BENCHMARK_CAPTURE(Single, UtilLuaCallMethod, &Calls::CallMethod);
BENCHMARK_CAPTURE(Single, PlainApiCallByReference, &Calls::PlainByReference);
BENCHMARK_CAPTURE(Single, CallByReference, &Calls::ByReference);
BENCHMARK_CAPTURE(Paired, CallByDottedPath, &Calls::ByDottedPath, &Calls::PlainByPath);
BENCHMARK_CAPTURE(Paired, CallBySplitPath, &Calls::BySplitPath, &Calls::PlainByPath);
BENCHMARK_CAPTURE(Paired, UtilLuaCallMethod, &Calls::CallMethod, &Calls::PlainByPath);
BENCHMARK_CAPTURE(Paired, CallByReference, &Calls::ByReference, &Calls::PlainByReference);
BENCHMARK(BM_PlainCFunctionFromLua);
BENCHMARK(BM_BoundMethodFromLua);
