// The per-frame hooks of 50 Lua windows: each window's OnUpdate in its view and its controller
// module, called by dotted path resolved at each call (100 calls a frame), beside the same 100
// functions called through references held from the start, and beside the engine's own calls by
// those paths. Both push the same frame time; the
// scripts sum what they receive and the sums are read after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UILuaComponent.h"

using namespace Corvane;
using Engine::GameObject;

namespace {

constexpr int kWindows = 50;
constexpr double kFrame = 1.0 / 60.0;

struct Host {
    Engine::LogCapture quiet;
    Engine::TestWorld world;
    LuaManager* lua = nullptr;
    std::vector<UILuaComponent*> windows;

    Host() {
        Facade::ResetRegistry();
        SingletonState::ResetAll();
        UiScriptBridge::Bind();
        lua = GameObject::Create("LuaHost")->AddComponent<LuaManager>();
        AppFacade::Instance().AddManager(ManagerName::Lua, lua);
        std::string chunk = "XGame = { RequireEx = function() end }\nsum = 0\n";
        for (int i = 0; i < kWindows; ++i) {
            for (const char* kind : {"View", "Ctrl"}) {
                const std::string module = "ui_w" + std::to_string(i) + kind;
                chunk += module + " = { OnUpdate = function(dt) sum = sum + dt end }\n";
            }
        }
        if (!lua->State()->DoString(chunk).Ok()) Engine::Log::Error("bench modules did not load");
        for (int i = 0; i < kWindows; ++i)
            windows.push_back(GameObject::Create("ui_w" + std::to_string(i) + "(Clone)")->AddComponent<UILuaComponent>());
    }
    // The 100 hook functions, referenced now.
    std::vector<Engine::LuaFunction> HeldHooks() {
        std::vector<Engine::LuaFunction> fns;
        for (int i = 0; i < kWindows; ++i) {
            for (const char* kind : {"View", "Ctrl"})
                fns.push_back(lua->State()->GetFunction("ui_w" + std::to_string(i) + kind + ".OnUpdate"));
        }
        return fns;
    }
    double Sum() {
        auto r = lua->State()->DoString("local s = sum; sum = 0; return s");
        return r.Ok() && !r.values.empty() ? r.values[0].AsNumber() : -1;
    }
    // The windows wake and start, the frame time is set, and what that frame added is dropped.
    void Start() {
        world.Tick(float(kFrame));
        Sum();
    }
    // Every hook of the run was called: the scripts' sum is `calls` frame times.
    void CheckSum(benchmark::State& state, double calls) {
        const double sum = Sum(), expected = calls * double(float(kFrame));
        if (std::abs(sum - expected) > 1e-6 * expected) state.SkipWithError("the hooks' sum is not every call's");
    }
};

void BM_HooksByPath(benchmark::State& state) {
    Host host;
    host.Start();
    for (auto _ : state) {
        for (UILuaComponent* w : host.windows) w->UpdateImpl();
    }
    host.CheckSum(state, double(state.iterations()) * kWindows * 2);
    state.SetItemsProcessed(state.iterations() * kWindows * 2);
}

void BM_HeldReferences(benchmark::State& state) {
    Host host;
    host.Start();
    const std::vector<Engine::LuaFunction> fns = host.HeldHooks();
    const double dt = double(float(kFrame));
    for (auto _ : state) {
        for (const Engine::LuaFunction& fn : fns) {
            fn.CallWith([&](lua_State* L) {
                lua_pushnumber(L, dt);
                return 1;
            });
        }
    }
    host.CheckSum(state, double(state.iterations()) * kWindows * 2);
    state.SetItemsProcessed(state.iterations() * kWindows * 2);
}

}  // namespace

BENCHMARK(BM_HooksByPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldReferences)->Unit(benchmark::kMicrosecond);

namespace {
// The engine's own call by a split path, without the window and the UI's script seam: what the
// path lookup alone costs beside the held references.
void BM_EnginePaths(benchmark::State& state) {
    Host host;
    host.Start();
    std::vector<std::unique_ptr<Engine::LuaPath>> paths;
    for (int i = 0; i < kWindows; ++i) {
        for (const char* kind : {"View", "Ctrl"})
            paths.push_back(std::make_unique<Engine::LuaPath>("ui_w" + std::to_string(i) + kind + ".OnUpdate"));
    }
    const double dt = double(float(kFrame));
    for (auto _ : state) {
        for (const auto& p : paths) {
            host.lua->State()->CallPushingIfPresent(*p, [&](lua_State* L) {
                lua_pushnumber(L, dt);
                return 1;
            });
        }
    }
    host.CheckSum(state, double(state.iterations()) * kWindows * 2);
    state.SetItemsProcessed(state.iterations() * kWindows * 2);
}
}  // namespace
BENCHMARK(BM_EnginePaths)->Unit(benchmark::kMicrosecond);

namespace {
// The windows' hooks and the held references in alternating rounds of 200 frames, so a loaded
// machine slows both alike: the time per frame of each and their ratio are the counters.
void BM_HooksPaired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRound = 200;
    Host host;
    host.Start();
    const std::vector<Engine::LuaFunction> fns = host.HeldHooks();
    const double dt = double(float(kFrame));
    auto hooks = [&] {
        const auto start = Clock::now();
        for (int r = 0; r < kRound; ++r) {
            for (UILuaComponent* w : host.windows) w->UpdateImpl();
        }
        return Clock::now() - start;
    };
    auto held = [&] {
        const auto start = Clock::now();
        for (int r = 0; r < kRound; ++r) {
            for (const Engine::LuaFunction& fn : fns) {
                fn.CallWith([&](lua_State* L) {
                    lua_pushnumber(L, dt);
                    return 1;
                });
            }
        }
        return Clock::now() - start;
    };
    Clock::duration oursTime{}, baselineTime{};
    int64_t rounds = 0;
    for (auto _ : state) {
        if (rounds % 2 == 0) {
            baselineTime += held();
            oursTime += hooks();
        } else {
            oursTime += hooks();
            baselineTime += held();
        }
        ++rounds;
    }
    const double frames = double(rounds) * kRound;
    host.CheckSum(state, frames * kWindows * 2 * 2);  // both ways
    const double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / frames;
    const double baselineUs = std::chrono::duration<double, std::micro>(baselineTime).count() / frames;
    state.counters["ours_us"] = oursUs;
    state.counters["baseline_us"] = baselineUs;
    state.counters["ratio"] = oursUs / baselineUs;
}
}  // namespace
BENCHMARK(BM_HooksPaired)->Unit(benchmark::kMillisecond);
