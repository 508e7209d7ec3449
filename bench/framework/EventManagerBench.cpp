// EventManager.Notify with 0, 1 and 8 handlers, beside a plain loop over a vector of
// std::function doing the same calls. The "allocs" counter must stay 0: raising allocates
// nothing.
#include <benchmark/benchmark.h>

#include <any>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "framework/core/EventManager.h"

namespace {

std::atomic<long> g_allocations{0};

struct Sink {
    int64_t total = 0;
    void OnEvent(const std::any& data) {
        if (const int64_t* v = std::any_cast<int64_t>(&data)) total += *v;
    }
};

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(const std::any&)>> chain;
    for (Sink& s : sinks) chain.emplace_back([&s](const std::any& d) { s.OnEvent(d); });
    const std::any payload = int64_t{1};
    const long before = g_allocations.load();
    for (auto _ : state) {
        for (const auto& f : chain) f(payload);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] =
        benchmark::Counter(double(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_EventManagerNotify(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    using Corvane::B_EventType;
    using Corvane::EventManager;
    for (Sink& s : sinks)
        EventManager::Regist(B_EventType::UPDATE_NEWROUND, EventManager::Handler::Bind<&Sink::OnEvent>(&s));
    const std::any payload = int64_t{1};
    const long before = g_allocations.load();
    for (auto _ : state) {
        EventManager::Notify(B_EventType::UPDATE_NEWROUND, payload);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] =
        benchmark::Counter(double(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
    for (Sink& s : sinks)
        EventManager::UnRegist(B_EventType::UPDATE_NEWROUND, EventManager::Handler::Bind<&Sink::OnEvent>(&s));
}

}  // namespace

BENCHMARK(BM_PlainFunctionLoop)->Arg(0)->Arg(1)->Arg(8);
BENCHMARK(BM_EventManagerNotify)->Arg(0)->Arg(1)->Arg(8);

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
