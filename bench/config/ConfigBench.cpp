// The config tables on the generated 5 MB set: the load of all 24 tables as the start-up does
// it (the packed bundle opened by the bundle store, each text loaded through the facade, every
// table built; target: 600 MB/s at least, within 2x of simdjson parsing and walking every row
// of the same texts), the load from texts in memory (target: 300 MB/s at least) and the
// conversion of every on-demand row (target: within 3x), each beside simdjson parsing the same
// bytes alone; and a cached lookup beside a bare hash-map find.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_map>

#include "../math/RatioMain.h"
#include "ConfigSetGenerator.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/config/ConfigLog.h"
#include "framework/config/ConfigManager.h"
#include "framework/config/ConfigMap.h"
#include "framework/core/Util.h"

namespace {

using namespace Corvane;

const std::vector<ConfigGen::File>& Files() {
    static const std::vector<ConfigGen::File> files = ConfigGen::Generate(ConfigGen::BenchOptions());
    return files;
}

// The generated texts held in memory and handed out shared, as the bundle source does.
class Source : public ConfigTextSource {
public:
    std::optional<std::string> LoadText(std::string_view, std::string_view asset) override {
        for (const auto& f : Files())
            if (f.name == asset) return f.text;
        return std::nullopt;
    }
    std::optional<ConfigText> LoadShared(std::string_view, std::string_view asset) override {
        for (const auto& f : Files())
            if (f.name == asset) return ConfigText{nullptr, f.text};
        return std::nullopt;
    }
    void ReleaseBundle(std::string_view) override {}
};

// The generated set packed as the bundle "battle_config" in a test world's package folder, the
// asset core in bundle mode; the texts the baselines read are taken out of that bundle file.
struct PackedSet {
    Engine::TestWorld world;
    std::vector<std::string> texts;
    int64_t bytes = 0;

    PackedSet() {
        const std::filesystem::path content = world.folder() / "bench_content";
        std::filesystem::create_directories(content / ConfigMap::kBundle);
        for (const auto& f : Files()) std::ofstream(content / ConfigMap::kBundle / f.name, std::ios::binary) << f.text;
        const std::filesystem::path out(Engine::Application::streamingAssetsPath());
        std::string error;
        if (!Engine::BundlePacker::PackAll(content, out, uint32_t(Util::AB_Offset), error)) std::abort();
        Asset::AssetBundleCore::Register(Asset::CompileConditions::Android, Asset::ResType::AB_MODE);
        auto bundle = Engine::AssetBundle::LoadFromFile(out / ConfigMap::kBundle, uint32_t(Util::AB_Offset));
        if (!bundle) std::abort();
        for (const auto& f : Files()) {
            const auto text = bundle->LoadAsset<Engine::TextAsset>(f.name.substr(0, f.name.rfind('.')));
            if (!text) std::abort();
            const auto& b = text->bytes();
            texts.emplace_back(b.begin(), b.end());
            bytes += int64_t(b.size());
        }
        bundle->Unload(true);
    }
};

PackedSet& Packed() {
    static PackedSet set;
    return set;
}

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

// Baseline of the start-up load: simdjson parsing each text taken out of the packed bundle and
// walking every row and every field of it.
void BM_BareParseAndWalkPacked(benchmark::State& state) {
    std::vector<simdjson::padded_string> texts;
    for (const auto& t : Packed().texts) texts.emplace_back(t);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::size_t seen = 0;
        for (const auto& t : texts) {
            simdjson::dom::object rows;
            if (parser.parse(t).get_object().get(rows)) state.SkipWithError("parse failed");
            for (auto [key, row] : rows) {
                seen += key.size();
                simdjson::dom::object fields;
                if (row.get_object().get(fields)) continue;
                for (auto [name, value] : fields) seen += name.size() + std::size_t(value.type());
            }
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Packed().bytes);
}

// The start-up load: ConfigManager through the bundle store and the facade, from the packed
// bundle to every table built; the tables are disposed between passes (outside the timing) so
// that each pass loads again.
void BM_StartUpLoad(benchmark::State& state) {
    Packed();
    ConfigManager* manager = ConfigManager::Instance();
    for (auto _ : state) {
        bool ok = false;
        manager->InitializeConfData([&](const ConfigStatus& s) { ok = s.ok; });
        if (!ok) state.SkipWithError("load failed");
        state.PauseTiming();
        manager->Dispose();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Packed().bytes);
}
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

BENCHMARK(BM_BareParseAndWalkPacked)->Name("StartUpLoad/baseline");
BENCHMARK(BM_StartUpLoad)->Name("StartUpLoad/ours");
BENCHMARK(BM_BareParseAllFiles)->Name("LoadAllTables/baseline");
BENCHMARK(BM_LoadAllTables)->Name("LoadAllTables/ours");
BENCHMARK(BM_BareParseOnDemandFiles)->Name("ConvertEveryOnDemandRow/baseline");
BENCHMARK(BM_ConvertEveryOnDemandRow)->Name("ConvertEveryOnDemandRow/ours");
BENCHMARK(BM_BareHashFind)->Name("CachedLookup/baseline");
BENCHMARK(BM_CachedLookup)->Name("CachedLookup/ours");

}  // namespace

BENCH_RATIO_MAIN()
