// 100,000 "DispatchMessage" commands through the controller beside the same events dispatched
// directly.
#include <benchmark/benchmark.h>

#include <memory>

#include "framework/facade/AppFacade.h"
#include "framework/facade/SocketCommand.h"

namespace {

// Both benchmarks dispatch one shared counting event this many times per iteration, first by a
// direct virtual call and then by command name through the facade. The gap between them is the
// cost of the command route.
constexpr int kMessages = 100000;

struct CountingEvent : Corvane::ISocketEvent {
    int64_t count = 0;
    void Dispatch() override { ++count; }
};

void BM_DirectDispatch(benchmark::State& s) {
    auto event = std::make_shared<CountingEvent>();
    // Converted to the base pointer once, outside the timing, so the loop pays for no pointer
    // conversion.
    std::shared_ptr<Corvane::ISocketEvent> body = event;
    for (auto _ : s) {
        for (int i = 0; i < kMessages; ++i) body->Dispatch();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(event->count);
    s.SetItemsProcessed(s.iterations() * kMessages);
}

void BM_DispatchMessageCommand(benchmark::State& s) {
    Corvane::AppFacade& facade = Corvane::AppFacade::Instance();
    facade.RegisterCommand<Corvane::SocketCommand>("DispatchMessage");
    auto event = std::make_shared<CountingEvent>();
    std::shared_ptr<Corvane::ISocketEvent> body = event;
    for (auto _ : s) {
        for (int i = 0; i < kMessages; ++i) facade.SendMessageCommand("DispatchMessage", body);
    }
    benchmark::DoNotOptimize(event->count);
    // Counts messages, not iterations: 10 iterations report 1,000,000 items, which makes the rates
    // of both benchmarks per message.
    s.SetItemsProcessed(s.iterations() * kMessages);
}

}  // namespace

BENCHMARK(BM_DirectDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchMessageCommand)->Unit(benchmark::kMillisecond);
