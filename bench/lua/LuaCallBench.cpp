// Calls across the Lua boundary, each beside the plain Lua C API doing the same work.
#include <benchmark/benchmark.h>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"

namespace {

// The framework's calls by path discard what the scripts return, so the called function returns
// nothing here.
constexpr char kModule[] = "local total = 0 Bench = { Add = function(a, b) total = total + a + b end }";

// Baseline: the same lookup (global table, then field) and a protected call with a message handler.
void BM_PlainApiCallByPath(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    lua_State* L = state.L();
    double sum = 0;
    for (auto _ : s) {
        int base = lua_gettop(L);
        lua_pushcfunction(L, Engine::Detail::Traceback);
        lua_getglobal(L, "Bench");
        lua_getfield(L, -1, "Add");
        lua_remove(L, -2);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        if (lua_pcall(L, 2, 0, base + 1) == 0) sum += 1;
        lua_settop(L, base);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_CallByDottedPath(benchmark::State& s) {
    Engine::LuaState state;
    state.DoString(kModule);
    double sum = 0;
    for (auto _ : s) {
        Engine::LuaCallResult r = state.Call("Bench.Add", 1.0, 2.0);
        if (r.Ok()) sum += 1;
    }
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

BENCHMARK(BM_PlainApiCallByPath);
BENCHMARK(BM_CallByDottedPath);
BENCHMARK(BM_PlainCFunctionFromLua);
BENCHMARK(BM_BoundMethodFromLua);
