// One preload entry (the bundle opened and its prefab loaded synchronously, one copy made and
// parked in the pool) beside a bare copy of the same prefab already loaded, in the same run. A
// loading screen at 60 fps has 16.7 ms per frame for its slice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/BundlePacker.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "framework/loading/LoadCore.h"

namespace {

namespace fs = std::filesystem;
constexpr int kChildren = 64;  // a panel of a few dozen widgets
const Corvane::PreLoadRes kEntry{"ui_panel", "ui", "ui_panel.ui"};

// A world whose package holds the bundle "ui_panel" (one prefab), the asset core in bundle mode.
struct Package {
    Engine::TestWorld world;
    Package() {
        Corvane::SingletonState::ResetAll();
        const fs::path content = world.folder() / "content" / "ui_panel";
        fs::create_directories(content);
        std::string json = R"({"name":"ui_panel","components":[{"type":"Image"}],"children":[)";
        for (int i = 0; i < kChildren; ++i)
            json += std::string(i ? "," : "") + R"({"name":"item_)" + std::to_string(i) +
                    R"(","components":[{"type":"Image"}],"children":[{"name":"label"}]})";
        json += "]}";
        std::ofstream(content / "ui_panel.prefab") << json;
        std::string error;
        if (!Engine::BundlePacker::PackAll(world.folder() / "content", Engine::Application::streamingAssetsPath(),
                                           uint32_t(Corvane::Util::AB_Offset), error))
            std::abort();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
        Asset::AssetManager::Instance()->GetAssetDependency();  // the manifest, opened once
    }
    ~Package() {
        Asset::AssetManager::Instance()->Dispose();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Editor, Asset::ResType::Resource);
    }
};

// Baseline: a copy of the prefab already loaded; the copy is destroyed outside the timing.
void BM_BareInstantiate(benchmark::State& state) {
    Package package;
    std::shared_ptr<Engine::Prefab> prefab = Asset::AssetManager::Instance()->Instantiate(kEntry.fullName);
    if (!prefab) return state.SkipWithError("no prefab");
    for (auto _ : state) {
        Engine::GameObject* copy = prefab->Instantiate(nullptr);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Engine::Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    Asset::AssetManager::Instance()->UnLoadBundle("ui_panel");
}

// One entry of a normal-mode list: the slice of its frame. The pool gives the entry back (the
// bundle closes) outside the timing, so every entry opens the bundle again.
void BM_PreloadEntry(benchmark::State& state) {
    Package package;
    Corvane::LoadCore core({});
    const std::vector<Corvane::PreLoadRes> list = {kEntry};
    Corvane::GameObjectPool& pool = *Corvane::GamePoolManager::Instance()->ObjPool();
    for (auto _ : state) {
        core.Start(list, false);
        core.RunLoadHandle();
        state.PauseTiming();
        if (!pool.IsExist(kEntry.name)) return state.SkipWithError("not pooled");
        pool.Dispose();
        package.world.Tick();  // the parked copy's destroy
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_BareInstantiate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreloadEntry)->Unit(benchmark::kMicrosecond);
