// The scripts' tween helpers. One frame's tween step over 1,000 endless tweens, 100 of them made
// from Lua through TweenUtil with a Lua OnUpdate, beside a step over the other 900 plus 100 calls
// of the same Lua function through held references: the Lua updates should cost no more than
// calling those functions. And TweenUtil.KillTweenByID and LuaUtil.TweenKill among 10,000 tweens,
// beside a scan of 10,000 records for the same matches: time per kill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaEngineBindings.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaState.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/Facade.h"
#include "framework/lua/LuaManager.h"
#include "script_bridge/LuaUtil.h"
#include "script_bridge/TweenUtil.h"
#include "script_bridge/UiScriptBridge.h"

namespace {

using namespace Engine;

constexpr int kTweens = 1000;
constexpr int kLua = 100;
constexpr float kFrame = 1.0f / 60.0f;

// Each tweened update adds one to a Lua global; `make` builds a Lua tween the way a script does.
constexpr char kScript[] = R"(
updates = 0
function update() updates = updates + 1 end
function make(t)
  local tw = TweenUtil.DOLocalMove(t, 100, 50, 0, 1)
  TweenUtil.SetLoops(tw, -1, 1)
  TweenUtil.OnUpdate(tw, update)
end
)";

// A world with the Lua host, the bridge bound, and `count` plain endless yoyo tweens (local
// positions, scales, canvas-group alphas) of their own objects.
struct Scene {
    TestWorld world;
    Corvane::LuaManager* host = nullptr;
    Scene(int plain) {
        Corvane::Facade::ResetRegistry();
        Corvane::SingletonState::ResetAll();
        Corvane::UiScriptBridge::Bind();
        host = GameObject::Create("LuaManager")->AddComponent<Corvane::LuaManager>();
        host->State()->DoString(kScript);
        for (int k = 0; k < plain; ++k) {
            GameObject* go = GameObject::Create("t");
            Tween tw = k % 3 == 0   ? DOLocalMove(go->transform(), {100, 50, 0}, 1)
                       : k % 3 == 1 ? DOScale(go->transform(), 2.0f, 1)
                                    : DOFade(go->AddComponent<CanvasGroup>(), 0, 1);
            tw.SetLoops(-1, LoopType::Yoyo);
        }
    }
    ~Scene() { host->Close(); }
    lua_State* L() { return host->State()->L(); }
    double Updates() {
        lua_getglobal(L(), "updates");
        const double n = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return n;
    }
};

void BM_LuaOnUpdates(benchmark::State& state) {
    Scene scene(kTweens - kLua);
    for (int i = 0; i < kLua; ++i) {
        lua_getglobal(scene.L(), "make");
        LuaEngineBindings::Push(scene.L(), GameObject::Create("lua")->transform());
        lua_call(scene.L(), 1, 0);
    }
    TweenManager& manager = TweenManager::Get();
    for (auto _ : state) manager.Step(kFrame);
    if (scene.Updates() != double(state.iterations()) * kLua) state.SkipWithError("an update was missed");
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_PlainStepsAndHeldCalls(benchmark::State& state) {
    Scene scene(kTweens - kLua);
    std::vector<LuaFunction> held;
    for (int i = 0; i < kLua; ++i) held.push_back(scene.host->State()->GetFunction("update"));
    TweenManager& manager = TweenManager::Get();
    for (auto _ : state) {
        manager.Step(kFrame);
        for (const LuaFunction& f : held) f.Call();
    }
    if (scene.Updates() != double(state.iterations()) * kLua) state.SkipWithError("a call was missed");
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// Kills: a few per iteration, each of an id (or target) that `matches` of the 10,000 paused tweens
// carry; timed alone, the tweens made again between iterations, untimed.
constexpr int kPopulation = 10000;

int Kills(int matches) { return std::clamp(1000 / matches, 1, 8); }

template <class Kill, class Remake>
void TimePerKill(benchmark::State& state, Kill kill, Remake remake) {
    const int matches = int(state.range(0));
    const int kills = Kills(matches);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int killed = 0;
        for (int g = 0; g < kills; ++g) killed += kill(g);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / kills);
        if (killed != kills * matches) state.SkipWithError("wrong number killed");
        remake();
    }
    state.SetItemsProcessed(state.iterations() * matches);
}

void BM_TweenUtilKillById(benchmark::State& state) {
    Scene scene(0);
    const int matches = int(state.range(0));
    float sink = 0;
    auto make = [&](const std::string& id) {
        Corvane::TweenUtil::SetID(Corvane::TweenUtil::ToFloat(0, 1, 1, [&](float v) { sink = v; }), id).Pause();
    };
    auto remake = [&] {
        for (int g = 0; g < Kills(matches); ++g)
            for (int i = 0; i < matches; ++i) make("group" + std::to_string(g));
        TweenManager::Get().Step(0);  // frees the killed slots
    };
    for (int i = 0; i < kPopulation - Kills(matches) * matches; ++i) make("other" + std::to_string(i % 1000));
    remake();
    std::vector<TweenId> ids;
    for (int g = 0; g < Kills(matches); ++g) ids.emplace_back("group" + std::to_string(g));
    TimePerKill(
        state, [&](int g) { return Corvane::TweenUtil::KillTweenByID(ids[size_t(g)], false); }, remake);
}

void BM_LuaUtilTweenKill(benchmark::State& state) {
    Scene scene(0);
    const int matches = int(state.range(0));
    std::vector<Transform*> shared;
    for (int g = 0; g < Kills(matches); ++g) shared.push_back(GameObject::Create("target")->transform());
    auto make = [](Transform* t) { DOLocalMove(t, {1, 2, 3}, 1).Pause(); };
    auto remake = [&] {
        for (Transform* t : shared)
            for (int i = 0; i < matches; ++i) make(t);
        TweenManager::Get().Step(0);
    };
    for (int i = 0; i < kPopulation - Kills(matches) * matches; ++i) make(GameObject::Create("other")->transform());
    remake();
    TweenManager& manager = TweenManager::Get();
    TimePerKill(
        state,
        [&](int g) {
            Corvane::LuaUtil::TweenKill(shared[size_t(g)], false);
            return matches - manager.CountByTarget({{}, IdOf(shared[size_t(g)])});  // what is left, counted
        },
        remake);
}

// The baseline: a scan of 10,000 records for the same matches, marking them dead.
void BM_ScanForMatches(benchmark::State& state) {
    const int matches = int(state.range(0));
    struct Record {
        int group;
        bool alive;
    };
    std::vector<Record> records;
    for (int i = 0; i < kPopulation - Kills(matches) * matches; ++i) records.push_back({Kills(matches) + i % 1000, true});
    for (int g = 0; g < Kills(matches); ++g)
        for (int i = 0; i < matches; ++i) records.push_back({g, true});
    TimePerKill(
        state,
        [&](int g) {
            int killed = 0;
            for (Record& r : records) {
                if (r.alive && r.group == g) {
                    r.alive = false;
                    ++killed;
                }
            }
            return killed;
        },
        [&] {
            for (Record& r : records) r.alive = true;
        });
}

}  // namespace

BENCHMARK(BM_LuaOnUpdates);
BENCHMARK(BM_PlainStepsAndHeldCalls);
// Fixed counts: each iteration's untimed re-making far outlasts its kills.
BENCHMARK(BM_TweenUtilKillById)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_LuaUtilTweenKill)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ScanForMatches)->UseManualTime()->Iterations(1000)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
