// EventManager.Notify with 0, 1 and 8 handlers, beside a plain loop over a vector of
// std::function doing the same calls. The "allocs" counter must stay 0: raising allocates
// nothing.
#include <benchmark/benchmark.h>

#include <any>
#include <functional>
#include <vector>

#include "AllocationCount.h"
#include "framework/core/EventManager.h"

namespace {

// Both benchmarks hand one int64 payload to as many sinks as the benchmark argument says, one
// through a chain of std::function and one through EventManager's static calls. The allocation
// count is read only after the sinks and handlers are set up, so building them is not charged to
// the raises.
struct Sink {
    int64_t total = 0;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a payload
    // holding a plain int would add nothing.
    void OnEvent(const std::any& data) {
        if (const int64_t* v = std::any_cast<int64_t>(&data)) total += *v;
    }
};

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(const std::any&)>> chain;
    // The lambdas hold references into the vector, which must not grow after this.
    for (Sink& s : sinks) chain.emplace_back([&s](const std::any& d) { s.OnEvent(d); });
    const std::any payload = int64_t{1};
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (const auto& f : chain) f(payload);
        benchmark::ClobberMemory();
    }
    Bench::CountAllocations(state, before);
}

void BM_EventManagerNotify(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    using Corvane::B_EventType;
    using Corvane::EventManager;
    for (Sink& s : sinks)
        EventManager::Regist(B_EventType::UPDATE_NEWROUND, EventManager::Handler::Bind<&Sink::OnEvent>(&s));
    const std::any payload = int64_t{1};
    const long before = Bench::Allocations();
    for (auto _ : state) {
        EventManager::Notify(B_EventType::UPDATE_NEWROUND, payload);
        benchmark::ClobberMemory();
    }
    Bench::CountAllocations(state, before);
    // The handlers point at local sinks, so they come off before the vector is destroyed; the next
    // run would otherwise notify dead objects.
    for (Sink& s : sinks)
        EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, EventManager::Handler::Bind<&Sink::OnEvent>(&s));
}

}  // namespace

BENCHMARK(BM_PlainFunctionLoop)->Arg(0)->Arg(1)->Arg(8);
BENCHMARK(BM_EventManagerNotify)->Arg(0)->Arg(1)->Arg(8);
