// One logic frame of 30 battles whose timers each hold 20 pending calls, beside a plain loop over
// the same 600 callbacks. In the first form every call is due each frame and schedules itself
// again; in the second none is due (only the advance and firing passes run over them).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/BattleControllers.h"
#include "battle/BattleDataInfo.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "IdleBattle.h"

namespace {

using namespace Corvane;
using Bench::IdleFactory;

constexpr int kBattles = 30;
constexpr int kCallsPerTimer = 20;

uint64_t g_calls = 0;

// A call that counts and puts itself back on its timer, due again in the next frame.
void Reschedule(LTimer& timer) {
    timer.DelayCall(LFloat(true, 50), [&timer] {
        ++g_calls;
        Reschedule(timer);
    });
}

void BM_TimerMgrUpdate(benchmark::State& state) {
    const bool due = state.range(0) != 0;
    TimerMgr::Clear();
    IdleFactory factory;
    std::vector<std::shared_ptr<GameCtrl>> games;
    for (int b = 0; b < kBattles; ++b) {
        games.push_back(GameCtrl::Create(std::make_shared<BattleDataInfo>(), nullptr, false, factory));
        LTimer& timer = games.back()->Timer->timer;
        for (int i = 0; i < kCallsPerTimer; ++i) {
            if (due) {
                Reschedule(timer);
            } else {
                timer.DelayCall(LFloat::MaxValue, [] { ++g_calls; });
            }
        }
    }
    g_calls = 0;
    for (auto _ : state) TimerMgr::Update();
    benchmark::DoNotOptimize(g_calls);
    state.counters["calls/frame"] = double(g_calls) / double(state.iterations());
    games.clear();
    TimerMgr::Clear();
}

void BM_PlainCallbackLoop(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < kBattles * kCallsPerTimer; ++i) callbacks.emplace_back([] { ++g_calls; });
    g_calls = 0;
    for (auto _ : state) {
        for (auto& call : callbacks) call();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(g_calls);
    state.counters["calls/frame"] = double(g_calls) / double(state.iterations());
}

BENCHMARK(BM_PlainCallbackLoop);
BENCHMARK(BM_TimerMgrUpdate)->ArgName("due")->Arg(1)->Arg(0);

}  // namespace
