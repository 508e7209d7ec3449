// The casting 6v6 fixture battle (every cast and effect kind, to the 90 s time-out) shown against
// the same battle headless in the same run. Shown: entered through the battle facade and stepped
// by its frame driver in engine frames of 1/60 s, with a view and its event handlers for every
// role on the packed fixture model, the battle HUD pages parked for the views and the big skills'
// cast effect parked as plain objects; per logic frame at speed 1, and per engine frame at speed
// 4. Headless: the battle runner's play of the same record, per logic frame. Each shown run
// checks that it ends with the headless result. A fresh world per run, built and torn down
// outside the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "BattleRun.h"
#include "battle/FixtureBattles.h"
#include "battle/GameCtrl.h"
#include "battle/TeamData.h"
#include "battle/TimerMgr.h"
#include "battle_view/BattleHud.h"
#include "battle_view/BattleManager.h"
#include "battle_view/RoleManager.h"
#include "battle_view/h31mapFixture.h"
#include "battle_view/h32hudFixture.h"
#include "battle_view/ShownBattleFixture.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "framework/startup/StartUpServices.h"

namespace {

using namespace Corvane;

constexpr const char* kFixture = "casting6v6";
constexpr int kModels = 40;
constexpr int kHudPages = 24;
constexpr int kEffects = 16;
constexpr const char* kCastEffect = "bigskill_cast";

const std::string& Record() {
    static const std::string text =
        FixtureBattles::Read(FixtureBattles::kFolder / "records" / (std::string(kFixture) + ".json"));
    return text;
}

// Once per process, for both runs.
void LoadShownConfig() {
    static const bool loaded = [] {
        BattleRun::LoadConfig(ShownBattle::ShownConfig("bench_shown"));
        return true;
    }();
    (void)loaded;
}

// A world with the packed fixture models and HUD pages, the config loaded once per process, the
// facade past its start skip.
class ShownWorld : public TestAssets::AssetsTest {
public:
    ShownWorld() {
        LoadShownConfig();
        MapTest::AddFixtureModels(files);
        Pack();
        StartUpServices::Reset();
        TimerMgr::Clear();
        TimerManager::Register();
        manager = BattleManager::Instance();
        MapTest::ParkFixtureModels(kModels);
        HudTest::ParkHudPages(kHudPages);
        // The big skills' cast effect, which the fixture content does not pack.
        for (int i = 0; i < kEffects; ++i) MapTest::Park(Engine::GameObject::Create(kCastEffect));
        while (manager->isFirst) world.Tick();
        RoleManager::Instance()->Init(TeamData{});
    }
    ~ShownWorld() override {
        manager->Clear();
        TimerMgr::Clear();
        if (GamePoolManager* pools = GamePoolManager::Instance()) pools->Dispose();
        // The pages' and models' bundles go back with their objects.
        for (Engine::GameObject* root : std::vector<Engine::GameObject*>(Engine::RootObjectsOfCurrentWorld()))
            Engine::Object::Destroy(root);
        world.Frames(2, 1.0f);
    }
    void TestBody() override {}
    size_t ErrorLines() const { return log.Count(Engine::LogLevel::Error); }

    // Enters the record at `speed` and ticks until its result; answers the engine frames.
    int64_t Play(float speed) {
        manager->SetSpeed(speed);
        manager->EnterBattle(std::shared_ptr<BattleDataInfo>(BattleRun::Record(Record())));
        int64_t ticks = 0;
        while (!results.result && ticks < kTickCap) {
            world.Tick();
            ++ticks;
        }
        return ticks;
    }

    static constexpr int64_t kTickCap = 100000;
    BattleManager* manager = nullptr;
    ShownBattle::ResultListener results;
};

const BattleRun::Outcome& Headless() {
    LoadShownConfig();
    static const BattleRun::Outcome outcome = BattleRun::Play(Record());
    return outcome;
}

void BM_HeadlessPerLogicFrame(benchmark::State& state) {
    LoadShownConfig();
    int64_t frames = 0;
    for (auto _ : state) {
        const BattleRun::Outcome outcome = BattleRun::Play(Record());
        benchmark::DoNotOptimize(outcome.hash);
        frames += outcome.frames;
    }
    state.counters["logic frames"] = double(frames) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["per logic frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Shown at `speed`: the counter per logic frame (the headless run's frames) and per engine frame.
void BM_Shown(benchmark::State& state, float speed) {
    const BattleRun::Outcome& headless = Headless();
    int64_t frames = 0, ticks = 0;
    double hudPages = 0, errorLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto shown = std::make_unique<ShownWorld>();
            const BattleRun::FixedClocks clocks;
            state.ResumeTiming();
            ticks += shown->Play(speed);
            state.PauseTiming();
            if (shown->results.result != headless.result) state.SkipWithError("the shown battle's result differs");
            // What was live at the result: head bars and hit numbers of the HUD, and error lines.
            hudPages = double(Engine::Object::FindObjectsOfType<UIHud>(true).size() +
                              Engine::Object::FindObjectsOfType<UIHurt>(true).size());
            errorLines = double(shown->ErrorLines());
            benchmark::DoNotOptimize(shown->results.result);
        }
        frames += headless.frames;
        state.ResumeTiming();
    }
    state.counters["per logic frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per engine frame"] =
        benchmark::Counter(double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["HUD pages"] = hudPages;
    state.counters["error lines"] = errorLines;
    state.counters["engine frames"] = double(ticks) / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_HeadlessPerLogicFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shown, speed1, 1.0f)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Shown, speed4, 4.0f)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
