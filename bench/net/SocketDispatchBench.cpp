// 10,000 socket events, each a 4-byte body, through the network manager's step ("DispatchMessage",
// SocketCommand, the Lua host) to a Lua Network.OnSocket that reads one int, beside the same
// events in a plain C++ deque drained into a C++ function that reads the int. Both sides build
// the same buffers and close each after its handler.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "framework/core/SingletonState.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"
#include "framework/lua/LuaManager.h"
#include "net/NetworkManager.h"

namespace {

using namespace Corvane;

constexpr int kEvents = 10000;

std::shared_ptr<ByteBuffer> Body(int i) {
    return std::make_shared<ByteBuffer>(
        std::vector<uint8_t>{uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)});
}

void BM_CppDeque(benchmark::State& s) {
    int64_t sum = 0;
    auto handler = [&sum](int32_t code, ByteBuffer& buffer) { sum += code + buffer.ReadInt(); };
    for (auto _ : s) {
        std::deque<std::pair<int32_t, std::shared_ptr<ByteBuffer>>> queue;
        for (int i = 0; i < kEvents; ++i) queue.emplace_back(7, Body(i));
        while (!queue.empty()) {
            auto e = std::move(queue.front());
            queue.pop_front();
            handler(e.first, *e.second);
            e.second->Close();
        }
    }
    benchmark::DoNotOptimize(sum);
    s.SetItemsProcessed(s.iterations() * kEvents);
}

void BM_NetworkManagerToLua(benchmark::State& s) {
    Engine::Log::SetEnabled(false);
    Engine::TestWorld world;
    Facade::ResetRegistry();
    SingletonState::ResetAll();
    LuaManager::BindStartUp();
    NetworkManager::BindStartUp();
    for (auto name : {ManagerName::Sound, ManagerName::Thread})
        StartUpCommand::BindManager(name, [](Facade&, std::string_view) {});
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();
    auto* net = facade.GetManager<NetworkManager>(ManagerName::Network);
    auto* lua = facade.GetManager<LuaManager>(ManagerName::Lua);
    lua->State()->DoString(
        "Network = {} sum = 0 function Network.OnSocket(code, buffer) sum = sum + code + buffer:ReadInt() end");
    for (auto _ : s) {
        for (int i = 0; i < kEvents; ++i) NetworkManager::AddEvent(7, Body(i));
        net->DispatchEvents();
    }
    auto r = lua->State()->DoString("return sum");
    benchmark::DoNotOptimize(r);
    s.SetItemsProcessed(s.iterations() * kEvents);
    Facade::ResetRegistry();
}

}  // namespace

BENCHMARK(BM_CppDeque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetworkManagerToLua)->Unit(benchmark::kMillisecond);
