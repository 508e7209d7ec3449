// The battle view entities' bus events beside plain loops writing the same values to the same
// objects in the same run: a play-speed change (CHANGE_SPEED) and a big skill's start and end
// (USE_BIGSKILL, USED_BIGSKILL: slow-down and darkening, then back), dispatched to 500 effects of
// 5 renderers and 5 particle systems each.
#include <benchmark/benchmark.h>

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "battle/BattleMgr.h"
#include "battle_view/BattleEffect.h"
#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Shader.h"
#include "framework/core/EventManager.h"
#include "framework/core/SingletonState.h"

using namespace Corvane;

namespace {

constexpr int kEntities = 500;
constexpr int kParts = 5;  // renderers and particle systems per entity
constexpr float kSlow = 0.3f;

struct Scene {
    Engine::TestWorld world;
    std::vector<BattleEffect*> effects;
    // The same objects, for the plain loops.
    std::vector<Engine::ParticleSystem*> systems;
    std::vector<Engine::Renderer*> renderers;
    std::vector<std::array<Engine::MaterialPropertyBlock::Rgba, 2>> colors;  // darkened, base
    int colorID = Engine::Shader::PropertyToID("_Color");

    Scene() {
        SingletonState::ResetAll();
        BattleMgr::SlowRatio = LFloat(kSlow);
        auto material = Engine::Material::WithShader("fx", "Particles/Additive");
        material->SetColor("_Color", {1, 0.8f, 0.6f, 1});
        for (int e = 0; e < kEntities; ++e) {
            auto* root = Engine::GameObject::Create("fx" + std::to_string(e));
            root->SetActive(false);
            for (int p = 0; p < kParts; ++p) {
                auto* r = Engine::GameObject::Create("r", root->transform())->AddComponent<Engine::Renderer>();
                r->SetSharedMaterial(material);
                renderers.push_back(r);
                colors.push_back({Engine::MaterialPropertyBlock::Rgba{0.5f, 0.4f, 0.3f, 0.5f},
                                  Engine::MaterialPropertyBlock::Rgba{1, 0.8f, 0.6f, 1}});
                systems.push_back(Engine::GameObject::Create("ps", root->transform())->AddComponent<Engine::ParticleSystem>());
            }
            auto* effect = root->AddComponent<BattleEffect>();
            root->SetActive(true);
            effects.push_back(effect);
        }
    }
    ~Scene() { SingletonState::ResetAll(); }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_ChangeSpeedEvent(benchmark::State& state) {
    Scene& s = TheScene();
    float speed = 1;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        speed = speed == 1 ? 2.0f : 1.0f;
        EventManager::Notify(B_EventType::CHANGE_SPEED, std::any(speed));
    }
    Bench::CountAllocations(state, before);
    benchmark::DoNotOptimize(s.systems.back()->main.simulationSpeed);
}
BENCHMARK(BM_ChangeSpeedEvent);

// The same speeds written straight into the same particle systems.
void BM_ChangeSpeedPlainLoop(benchmark::State& state) {
    Scene& s = TheScene();
    float speed = 1;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        speed = speed == 1 ? 2.0f : 1.0f;
        for (Engine::ParticleSystem* ps : s.systems) ps->main.simulationSpeed = speed * 1.0f * 1.0f;
        benchmark::ClobberMemory();
    }
    Bench::CountAllocations(state, before);
    benchmark::DoNotOptimize(s.systems.back()->main.simulationSpeed);
}
BENCHMARK(BM_ChangeSpeedPlainLoop);

// One big skill starts and ends: every effect slows and darkens, then returns.
void BM_BigSkillDarkeningEvents(benchmark::State& state) {
    Scene& s = TheScene();
    const std::any caster(int64_t{9999});
    const long before = Bench::Allocations();
    for (auto _ : state) {
        EventManager::Notify(B_EventType::USE_BIGSKILL, caster);
        EventManager::Notify(B_EventType::USED_BIGSKILL, caster);
    }
    Bench::CountAllocations(state, before);
    benchmark::DoNotOptimize(s.effects.back()->DarkenState());
}
BENCHMARK(BM_BigSkillDarkeningEvents);

// The same writes in plain loops: the slowed speed and the darkened colours, then the base ones.
void BM_BigSkillDarkeningPlainLoop(benchmark::State& state) {
    Scene& s = TheScene();
    Engine::MaterialPropertyBlock block;
    const float play = 1;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (size_t pass = 0; pass < 2; ++pass) {
            const float speed = play * (pass == 0 ? BattleMgr::SlowRatio.ToFloat() : 1.0f);
            for (Engine::ParticleSystem* ps : s.systems) ps->main.simulationSpeed = speed;
            for (size_t i = 0; i < s.renderers.size(); ++i) {
                s.renderers[i]->GetPropertyBlock(block);
                block.SetColor(s.colorID, s.colors[i][pass]);
                s.renderers[i]->SetPropertyBlock(block);
            }
        }
        benchmark::ClobberMemory();
    }
    Bench::CountAllocations(state, before);
    benchmark::DoNotOptimize(s.systems.back()->main.simulationSpeed);
}
BENCHMARK(BM_BigSkillDarkeningPlainLoop);

}  // namespace
