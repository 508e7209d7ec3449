// A whole 6v6 battle of 90 s (1800 logic frames, to its time-out) with the real controllers and
// roles, beside the same number of frames of one battle whose controllers do nothing (the cost of
// the timer frame alone). Each role draws from the battle's generator and steps every 0.1 s on its
// own timer, so the registry's walks, the role timers and the generator all run every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleRun.h"
#include "battle/BattleDataInfo.h"
#include "battle/BattleMgr.h"
#include "battle/GameCtrl.h"
#include "battle/TimerMgr.h"
#include "IdleBattle.h"
#include "battle/items/EquipRunes.h"
#include "battle/roles/HeroRole.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/BattleRules.h"
#include "battle/skills/ConfigTables.h"

namespace {

using namespace Corvane;
using Bench::IdleFactory;

constexpr int kFrames = 1800;

std::string Table(const std::vector<std::string>& rows) {
    std::string text = "{\n";
    for (std::size_t i = 0; i < rows.size(); ++i) text += rows[i] + (i + 1 < rows.size() ? ",\n" : "\n");
    return text + "}\n";
}

std::string Repeat(const std::string& value, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + value;
    return s + "]";
}

// Six heroes of factions 1..6, level rows, a 90 s single-round mode and a scene.
void LoadTables() {
    static const bool loaded = [] {
        ConfigMap& t = ConfigTables();
        std::vector<std::string> heroes;
        for (int c = 1; c <= 6; ++c) {
            const std::string id = std::to_string(10000 + c);
            heroes.push_back("\"" + id + "\": {\"id\":" + id + ",\"camp\":" + std::to_string(c) +
                             ",\"main_location\":1,\"attrs\":" + Repeat("10000", 32) + "}");
        }
        bool ok = t.heroConfigMap.Initialize(Table(heroes)) && t.monsterConfigMap.Initialize(Table(heroes));
        ok = ok && t.heroAttrConfigMap.Initialize(Table(
                       {"\"20200001\": {\"id\":20200001,\"lv\":1,\"attrs\":" + Repeat("1000", 32) + "}"}));
        ok = ok && t.monsterAttrConfigMap.Initialize(Table(
                       {"\"21500001\": {\"id\":21500001,\"lv\":1,\"attrs\":" + Repeat("1000", 32) + "}"}));
        ok = ok && t.heroQualityUpMap.Initialize(
                       Table({"\"21700000\": {\"id\":21700000,\"Growth\":[],\"addGrowth\":[]}"}));
        const std::string ratio = std::to_string(EquipRunes::RatioDataId);
        ok = ok && t.discreteDataConfigMap.Initialize(
                       Table({"\"" + ratio + "\": {\"id\":" + ratio + ",\"param\":[[1,0,0]]}"}));
        ok = ok && t.mapMapModelConfigMap.Initialize(Table(
                       {"\"3\": {\"id\":3,\"num_team\":1,\"time_battle\":90,\"condition_settlement\":[1,1],"
                        "\"fun_settlement\":1,\"fightall\":1,\"quit_button\":1,\"refresh_squad\":1,"
                        "\"time\":[3],\"small_time\":[[0]]}"}));
        const std::string points = Repeat("[0,0,0]", 6);
        ok = ok && t.sceneConfigMap.Initialize(
                       Table({"\"0\": {\"type\":0,\"leftbirthList\":" + points +
                              ",\"leftarryList\":" + points + ",\"rightbirthList\":" + points +
                              ",\"rightarryhList\":" + points + ",\"neutralList\":" + points +
                              ",\"center\":[0,0,0],\"baseY\":0,\"side\":[-9000,9000,-20000,20000]}"}));
        for (auto& limit : BattleMgr::AttrLimit) limit = {INT32_MIN, INT32_MAX};
        return ok;
    }();
    if (!loaded) throw BattleError("bench_battle: tables did not load");
}

void Script(const std::shared_ptr<HeroPlayer>& role) {
    std::weak_ptr<HeroPlayer> weak = role;
    role->timer.DelayCall(LFloat(true, 100), [weak] {
        auto r = weak.lock();
        if (!r || !r->Ctrl) return;
        const int32_t draw = dynamic_cast<BattleCtrl&>(*r->Ctrl->BattleCtrl).Random();
        LVector3 p = r->get_position();
        p._x += draw % 200 - 100;
        r->set_position(p);
        Script(r);
    });
}

std::unique_ptr<BattleDataInfo> Record() {
    auto info = std::make_unique<BattleDataInfo>();
    info->exeClass = 3;
    info->randIntSeed = 7845;
    for (CampType camp : {CampType::Atk, CampType::Def}) {
        BattleDataInfo::TeamMap team;
        for (int i = 0; i < 6; ++i) {
            RoleBaseData data;
            data.heroId = (camp == CampType::Atk ? 100 : 300) + i;
            data.heroUnid = 10001 + i;
            data.RoleAttrType = {1};
            auto role = HeroRole::Create(camp, data);
            Script(role);
            team.Add(i, role);
        }
        (camp == CampType::Atk ? info->players : info->playersDef).push_back(std::move(team));
    }
    return info;
}

// One whole battle per iteration; frames per second over the battle's 1800 frames.
void BM_WholeBattle6v6(benchmark::State& state) {
    LoadTables();
    const BattleRules rules;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto info = Record();
        bool done = false;
        state.ResumeTiming();
        auto game = GameCtrl::Create(
            std::move(info), [&done](const BattleResult&) { done = true; }, false, rules);
        while (!done) {
            TimerMgr::Update();
            ++frames;
        }
        TimerMgr::Update();  // the headless battle disposes itself
        state.PauseTiming();
        game.reset();
        info.reset();
        TimerMgr::Clear();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["battles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattle6v6)->Unit(benchmark::kMillisecond);

// Baseline: the same number of frames of one battle whose controllers do nothing.
void BM_EmptyTimerFrames(benchmark::State& state) {
    const IdleFactory idle;
    auto info = std::make_shared<BattleDataInfo>();
    int64_t frames = 0;
    for (auto _ : state) {
        auto game = GameCtrl::Create(info, nullptr, false, idle);
        for (int i = 0; i < kFrames; ++i) TimerMgr::Update();
        frames += kFrames;
        state.PauseTiming();
        game->Dispose();
        game.reset();
        TimerMgr::Clear();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyTimerFrames)->Unit(benchmark::kMillisecond);

// A fixture battle on the fixture config set, played to its result by the tool's runner: the 6v6
// stage (two waves, casting heroes: normal attacks, the common and attacking-hero skills, the camp
// buff), the skirmish (projectiles, a pet, summons, casts, passives) and the casting 6v6 (every
// cast and effect kind, to the 90 s time-out). Registered last: they load the fixture tables over
// the ones above.
void BM_FixtureBattle(benchmark::State& state, const char* name) {
    const std::filesystem::path fixtures =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "tests" / "fixtures" /
        "battle";
    static const bool loaded = [&] {
        BattleRun::LoadConfig(fixtures / "config");
        return true;
    }();
    (void)loaded;
    std::ifstream in(fixtures / "records" / (std::string(name) + ".json"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string record = text.str();
    int64_t frames = 0;
    for (auto _ : state) {
        const BattleRun::Outcome outcome = BattleRun::Play(record);
        frames += outcome.frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["battles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/battle"] = double(frames) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK_CAPTURE(BM_FixtureBattle, stage6v6, "stage6v6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FixtureBattle, skirmish, "skirmish")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FixtureBattle, casting6v6, "casting6v6")->Unit(benchmark::kMillisecond);

}  // namespace
