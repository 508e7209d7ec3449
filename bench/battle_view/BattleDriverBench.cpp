// One engine frame of the battle facade's frame driver at play speed 4 with no views (its frame
// step and late update: the start skip passed, the deferred log drained, the view timer advanced
// and a batch of two logic frames run), beside two bare TimerMgr.Update calls over the same battles:
// 30 battles of controllers that do nothing, each timer holding 20 calls that are never due.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../battle/IdleBattle.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "battle_view/BattleManager.h"
#include "engine/core/TestWorld.h"
#include "framework/core/SingletonState.h"

namespace {

using namespace Corvane;

constexpr int kBattles = 30;
constexpr int kCallsPerTimer = 20;
constexpr float kFrame = 0.025f;  // at speed 4 every such frame runs one batch

uint64_t g_calls = 0;

struct Battles {
    Bench::IdleFactory factory;
    std::vector<std::shared_ptr<GameCtrl>> games;
    Battles() {
        TimerMgr::Clear();
        for (int b = 0; b < kBattles; ++b) {
            games.push_back(GameCtrl::Create(std::make_shared<BattleDataInfo>(), nullptr, false, factory));
            for (int i = 0; i < kCallsPerTimer; ++i)
                games.back()->Timer->timer.DelayCall(LFloat::MaxValue, [] { ++g_calls; });
        }
    }
    ~Battles() {
        games.clear();
        TimerMgr::Clear();
    }
};

void BM_DriverFrameAtSpeed4(benchmark::State& state) {
    SingletonState::ResetAll();
    Engine::TestWorld world;
    Battles battles;
    BattleManager* manager = BattleManager::Instance();
    manager->SetPlaySpeed(4);
    manager->isFirst = false;
    world.Tick(kFrame);  // the frame time the driver reads
    manager->timeCount = 0;
    // 0.025 s added and taken off again: exactly one batch every frame.
    for (auto _ : state) {
        manager->FrameStep();
        manager->LateUpdate();
    }
    if (manager->timeCount != 0) state.SkipWithError("a frame ran no batch");
    benchmark::DoNotOptimize(manager->timeCount);
    benchmark::DoNotOptimize(g_calls);
    state.counters["logic frames/frame"] = double(manager->frameRunCount);
}

void BM_TwoTimerMgrUpdates(benchmark::State& state) {
    Battles battles;
    for (auto _ : state) {
        TimerMgr::Update();
        TimerMgr::Update();
    }
    benchmark::DoNotOptimize(g_calls);
}

BENCHMARK(BM_TwoTimerMgrUpdates);
BENCHMARK(BM_DriverFrameAtSpeed4);

}  // namespace
