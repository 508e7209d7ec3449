// One engine frame over 10,000 components with empty hooks, beside a plain loop making the same
// virtual calls (FixedUpdate, Update, LateUpdate) over the same objects.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"

namespace {

constexpr int kComponents = 10000;
constexpr float kStep = 0.02f;  // equal to the fixed step: exactly one FixedUpdate per frame

struct Empty : Engine::MonoBehaviour {
    void Update() override {}
};

Engine::WorldSettings Settings() {
    Engine::WorldSettings settings;
    settings.fixedDeltaTime = kStep;
    settings.device = Engine::DeviceInfo{};
    return settings;
}

struct Scene {
    Engine::World world{Settings()};
    std::vector<Engine::MonoBehaviour*> components;
    Scene() {
        for (int i = 0; i < kComponents; ++i) {
            components.push_back(Engine::GameObject::Create("c")->AddComponent<Empty>());
        }
        world.Tick(kStep);  // every component has started
    }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (Engine::MonoBehaviour* c : scene.components) c->FixedUpdate();
        for (Engine::MonoBehaviour* c : scene.components) c->Update();
        for (Engine::MonoBehaviour* c : scene.components) c->LateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_EngineFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.world.Tick(kStep);
    state.SetItemsProcessed(state.iterations() * kComponents);
}

BENCHMARK(BM_PlainVirtualLoop);
BENCHMARK(BM_EngineFrame);

}  // namespace
