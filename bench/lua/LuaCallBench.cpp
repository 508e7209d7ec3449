// Calls across the Lua boundary, each beside the plain Lua C API doing the same work the way a
// plain C API user would: the message handler kept in the registry, nothing allocated per call.
// The "allocs" counter is the allocations per call of the whole process.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "framework/core/UtilLua.h"
#include "framework/lua/LuaManager.h"

namespace {

std::atomic<long> g_allocations{0};

void CountAllocations(benchmark::State& s, long before) {
    s.counters["allocs"] =
        benchmark::Counter(double(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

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

// Baseline of the calls by path: the global table's field, then the function's, and a protected
// call with the registry's handler.
void BM_PlainApiCallByPath(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    lua_State* L = state.L();
    const int handler = KeepHandler(L);
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        int base = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_getfield(L, LUA_GLOBALSINDEX, "Bench");
        lua_getfield(L, -1, "Add");
        lua_remove(L, -2);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        if (lua_pcall(L, 2, 0, base + 1) == 0) sum += 1;
        lua_settop(L, base);
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

void BM_CallByDottedPath(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        Engine::LuaCallResult r = state.Call("Bench.Add", 1.0, 2.0);
        if (r.Ok()) sum += 1;
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

// The same call through a path split once at its call site.
void BM_CallBySplitPath(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    static const Engine::LuaPath kPath("Bench.Add");
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        Engine::LuaCallResult r = state.Call(kPath, 1.0, 2.0);
        if (r.Ok()) sum += 1;
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

// Baseline of the cached reference: the function kept in the registry, called with the registry's
// handler.
void BM_PlainApiCallByReference(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    lua_State* L = state.L();
    const int handler = KeepHandler(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "Bench");
    lua_getfield(L, -1, "Add");
    const int function = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        int base = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, function);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        if (lua_pcall(L, 2, 0, base + 1) == 0) sum += 1;
        lua_settop(L, base);
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

void BM_CallByReference(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    Engine::LuaFunction add = state.GetFunction("Bench.Add");
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        Engine::LuaCallResult r = add.Call(1.0, 2.0);
        if (r.Ok()) sum += 1;
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
}

// The framework's shortcut through the registered script host (the Lua host), against the same
// baseline as the calls by path.
void BM_UtilLuaCallMethod(benchmark::State& s) {
    Engine::TestWorld world;
    auto* host = Engine::GameObject::Create("LuaManager")->AddComponent<Corvane::LuaManager>();
    host->State()->DoString(kModule);
    const Corvane::ScriptValue args[] = {1.0, 2.0};
    double sum = 0;
    const long before = g_allocations.load();
    for (auto _ : s) {
        auto r = Corvane::UtilLua::CallMethod("Bench", "Add", args);
        if (r) sum += 1;
    }
    CountAllocations(s, before);
    benchmark::DoNotOptimize(sum);
    host->Close();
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

BENCHMARK(BM_PlainApiCallByPath);
BENCHMARK(BM_CallByDottedPath);
BENCHMARK(BM_CallBySplitPath);
BENCHMARK(BM_UtilLuaCallMethod);
BENCHMARK(BM_PlainApiCallByReference);
BENCHMARK(BM_CallByReference);
BENCHMARK(BM_PlainCFunctionFromLua);
BENCHMARK(BM_BoundMethodFromLua);

// Counts every allocation of the process so the rows can show none happen per call.
// (GCC takes the malloc/free pair of a replaced operator new for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
