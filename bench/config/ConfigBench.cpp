// The config tables on the generated 5 MB set: the load of all 24 tables (target: 300 MB/s at
// least) and the conversion of every on-demand row (target: within 3x), each beside simdjson
// parsing the same bytes alone; and a cached lookup beside a bare hash-map find.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <map>
#include <memory>
#include <unordered_map>

#include "../math/RatioMain.h"
#include "ConfigSetGenerator.h"
#include "framework/config/ConfigLog.h"
#include "framework/config/ConfigMap.h"

namespace {

using namespace Corvane;

const std::vector<ConfigGen::File>& Files() {
    static const std::vector<ConfigGen::File> files = ConfigGen::Generate(ConfigGen::BenchOptions());
    return files;
}

class Source : public ConfigTextSource {
public:
    std::optional<std::string> LoadText(std::string_view, std::string_view asset) override {
        for (const auto& f : Files())
            if (f.name == asset) return f.text;
        return std::nullopt;
    }
    void ReleaseBundle(std::string_view) override {}
};

bool IsWholeFile(const std::string& name) {
    return name == "attribute.conf" || name == "camp.conf" || name == "camphalo.conf" ||
           name == "discretedata.conf" || name == "mapmodule.conf" || name == "scene.conf";
}

int64_t Bytes(bool onDemandOnly) {
    int64_t n = 0;
    for (const auto& f : Files())
        if (!onDemandOnly || !IsWholeFile(f.name)) n += int64_t(f.text.size());
    return n;
}

// Baseline: simdjson parsing each file as one document, nothing kept.
void BareParse(benchmark::State& state, bool onDemandOnly) {
    std::vector<simdjson::padded_string> texts;
    for (const auto& f : Files())
        if (!onDemandOnly || !IsWholeFile(f.name)) texts.emplace_back(f.text);
    simdjson::dom::parser parser;
    for (auto _ : state)
        for (const auto& t : texts) {
            simdjson::dom::element root;
            if (parser.parse(t).get(root)) state.SkipWithError("parse failed");
            benchmark::DoNotOptimize(root);
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * Bytes(onDemandOnly));
}

void BM_BareParseAllFiles(benchmark::State& state) { BareParse(state, false); }
void BM_BareParseOnDemandFiles(benchmark::State& state) { BareParse(state, true); }

// All 24 tables: line split and ids for the on-demand tables, full conversion for the others.
void BM_LoadAllTables(benchmark::State& state) {
    Source source;
    ConfigMap map;
    map.Initialise();
    for (auto _ : state)
        if (!map.InitializeConfData(source)) state.SkipWithError("load failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * Bytes(false));
}

// Every row of every on-demand table converted once (the cache dropped between passes).
void BM_ConvertEveryOnDemandRow(benchmark::State& state) {
    Source source;
    ConfigMap map;
    map.Initialise();
    if (!map.InitializeConfData(source)) state.SkipWithError("load failed");
    std::map<std::string, std::vector<int32_t>> ids;
    for (const auto& f : Files())
        if (!IsWholeFile(f.name))
            for (const ConfigRow& row : ConfigLineParser::Parse(f.text).rows) ids[f.name].push_back(row.id);
    auto each = [&](const char* file, auto lookup) {
        for (int32_t id : ids[file]) benchmark::DoNotOptimize(lookup(id));
    };
    for (auto _ : state) {
        state.PauseTiming();  // dropping the previous pass's records is not conversion
        map.Dispose();
        state.ResumeTiming();
        each("heroattribute.conf",
             [&](int32_t id) { return map.heroAttrConfigMap.GetHeroAttr(id - 20200000); });
        each("monsterattribute.conf",
             [&](int32_t id) { return map.monsterAttrConfigMap.GetHeroAttr(id - 21500000); });
        each("chariotattribute.conf",
             [&](int32_t id) { return map.deviceAttrConfigMap.GetHeroAttr(id - 21800000); });
        each("hero.conf", [&](int32_t id) { return map.heroConfigMap.GetHeroConfig(id); });
        each("monster.conf", [&](int32_t id) { return map.monsterConfigMap.GetHeroConfig(id); });
        each("qualityup.conf", [&](int32_t id) { return map.heroQualityUpMap.GetAttrUp(0, id - 21700000); });
        each("chariotqualityupadd.conf",
             [&](int32_t id) { return map.deviceQualityUpMap.GetAttrUp(0, id - 21900000); });
        each("model.conf", [&](int32_t id) { return map.modelConfigMap.GetModelConfig(id); });
        each("duplication.conf", [&](int32_t id) { return map.levelConfigMap.GetLevelConfig(id); });
        each("skill.conf", [&](int32_t id) { return map.skillGroupConfigMap.GetConfig(id); });
        each("passiveaction.conf", [&](int32_t id) { return map.passiveActionConfigMap.GetConfig(id); });
        each("subskill.conf", [&](int32_t id) { return map.skillConfigMap.GetConfig(id); });
        each("skilleffect.conf", [&](int32_t id) { return map.skillEffectConfigMap.GetConfig(id); });
        each("goods.conf", [&](int32_t id) { return map.itemConfigMap.GetConfig(id); });
        each("equip.conf", [&](int32_t id) { return map.equipConfigMap.GetConfig(id); });
        each("exclusive.conf", [&](int32_t id) { return map.exclusiveConfigMap.GetConfig(id); });
        each("waraddition.conf", [&](int32_t id) { return map.warAddConfigMap.GetConfig(id); });
        each("qualityshow.conf", [&](int32_t id) { return map.qualityConfigMap.GetConfig(id); });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Bytes(true));
}

// Baseline of a cached lookup: finding a shared record in a hash map.
void BM_BareHashFind(benchmark::State& state) {
    std::unordered_map<int32_t, std::shared_ptr<const SkillEffectConfig>> cache;
    for (int32_t i = 0; i < 3500; ++i)
        cache.emplace(ConfigGen::kFirstEffectId + i, std::make_shared<SkillEffectConfig>());
    int32_t i = 0;
    for (auto _ : state) {
        auto it = cache.find(ConfigGen::kFirstEffectId + (i++ % 3500));
        std::shared_ptr<const SkillEffectConfig> copy = it->second;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_CachedLookup(benchmark::State& state) {
    Source source;
    ConfigMap map;
    map.Initialise();
    if (!map.InitializeConfData(source)) state.SkipWithError("load failed");
    for (int32_t i = 0; i < 3500; ++i) map.skillEffectConfigMap.GetConfig(ConfigGen::kFirstEffectId + i);
    int32_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            map.skillEffectConfigMap.GetConfig(ConfigGen::kFirstEffectId + (i++ % 3500)));
}

BENCHMARK(BM_BareParseAllFiles)->Name("LoadAllTables/baseline");
BENCHMARK(BM_LoadAllTables)->Name("LoadAllTables/ours");
BENCHMARK(BM_BareParseOnDemandFiles)->Name("ConvertEveryOnDemandRow/baseline");
BENCHMARK(BM_ConvertEveryOnDemandRow)->Name("ConvertEveryOnDemandRow/ours");
BENCHMARK(BM_BareHashFind)->Name("CachedLookup/baseline");
BENCHMARK(BM_CachedLookup)->Name("CachedLookup/ours");

}  // namespace

BENCH_RATIO_MAIN()
