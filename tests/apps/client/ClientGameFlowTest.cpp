#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BattleRun.h"
#include "ClientProgram.h"
#include "battle/GameCtrl.h"
#include "battle/rules/BattleHash.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/SceneConfig.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "framework/core/EventManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"

using namespace Corvane;
using namespace Corvane::Client;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Json = nlohmann::ordered_json;

namespace {

const fs::path kPackage = CORVANE_DEMO_PACKAGE;
const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content" / "demo";
constexpr uint64_t kBundleOffset = 32;  // the bundle prefix of the demo package

// The config tables the package's "battle_config" bundle was packed from.
fs::path ConfigFolder() { return kPackage.parent_path() / "stage" / "bundles" / "battle_config"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Json Table(const std::string& file) { return Json::parse(ReadFile(ConfigFolder() / file)); }

// "step: detail" split at the first ": ".
std::pair<std::string, std::string> Split(const std::string& line) {
    const size_t at = line.find(": ");
    if (at == std::string::npos) return {line, ""};
    return {line.substr(0, at), line.substr(at + 2)};
}

// The stage battle's end as the bus announces it: the result and the battle's digest at that
// moment (the idle battle's ends are not the stage's).
class StageOver {
public:
    StageOver() { EventManager::Regist(B_EventType::BATTLE_OVER, Handler()); }
    ~StageOver() { EventManager::UnRegist(B_EventType::BATTLE_OVER, Handler()); }
    StageOver(const StageOver&) = delete;
    StageOver& operator=(const StageOver&) = delete;
    std::optional<BattleResult> result;
    uint64_t hash = 0;
    int ends = 0;

private:
    EventManager::Handler Handler() { return EventManager::Handler::Bind<&StageOver::On>(this); }
    void On(const std::any& payload) {
        BattleManager* battles = BattleManager::Instance();
        if (!battles || !battles->InDungeon || !battles->ctrl) return;
        ++ends;
        result = std::any_cast<BattleResult>(payload);
        hash = BattleHash::Of(*battles->ctrl);
    }
};

class ClientGameFlowTest : public ::testing::Test {
protected:
    ClientGameFlowTest() {
        folder = fs::temp_directory_path() / ("corvane_flow_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    ~ClientGameFlowTest() override { fs::remove_all(folder); }
    ClientSettings Demo(int64_t frames) {
        std::string error;
        std::optional<ClientSettings> s =
            ParseCommandLine({"--settings", CORVANE_DEMO_SETTINGS, "--data", (folder / "data").string(), "--package",
                              kPackage.string(), "--frames", std::to_string(frames)},
                             error);
        EXPECT_TRUE(s) << error;
        return s.value_or(ClientSettings{});
    }
    // A chunk's first value as text, run in the live scripts' state.
    static std::string Lua(const std::string& chunk) {
        auto* host = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
        if (!host || !host->State()) return "<no Lua state>";
        auto r = host->State()->DoString(chunk);
        if (!r.Ok() || r.values.empty()) return "<" + r.error + ">";
        return std::string(r.values[0].AsString());
    }
    fs::path folder;
    Engine::LogCapture log;  // the engine log of the runs, kept out of the test output
};

}  // namespace

// The whole game side of the demo on the packed content: "Home" with the idle battle, the stage
// battle with its rounds and result, back "Home", the session, the marker; the stage battle is
// the battle its battlerun record plays headless with the same tables.
TEST_F(ClientGameFlowTest, TheDemoGoesHomeFightsTheStageAndReachesItsMarker) {
    const BattleRun::FixedClocks clocks;  // the battle's wall-clock ids, as battlerun fixes them
    StageOver stage;
    ClientProgram program(Demo(12000), nullptr);
    std::string reported, demoError;
    program.SetBeforeExit([&] {
        reported = Lua("return table.concat(Reported or {}, '\\n')");
        demoError = Lua("return tostring(XGame.demoError or '')");
    });
    const RunResult run = program.Run();
    ASSERT_EQ(run.exitCode, 0) << run.message;
    EXPECT_EQ(demoError, "");

    // The game module's steps in order (the session's own steps come between "back home" and
    // the marker).
    static const std::set<std::string> kGameSteps = {"home",       "idle monsters spawned", "stage entered", "round",
                                                     "battle over", "back home",            "demo complete"};
    std::vector<std::pair<std::string, std::string>> steps;
    std::istringstream lines(reported);
    for (std::string line; std::getline(lines, line);)
        if (kGameSteps.count(Split(line).first)) steps.push_back(Split(line));
    Strings names;
    for (const auto& s : steps) names.push_back(s.first);
    ASSERT_TRUE(stage.result) << reported;
    EXPECT_EQ(stage.ends, 1);
    Strings want = {"home", "idle monsters spawned", "stage entered"};
    for (size_t i = 0; i < stage.result->size(); ++i) want.push_back("round");
    for (const char* s : {"battle over", "back home", "demo complete"}) want.push_back(s);
    ASSERT_EQ(names, want) << reported;

    EXPECT_EQ(steps[0].second, "chapter level 1102");
    EXPECT_GT(std::stoi(steps[1].second), 0);  // monsters on the idle field
    EXPECT_EQ(steps[2].second, "chapter level 1102, seed 4242");
    Json results = Json::array();
    for (size_t i = 0; i < stage.result->size(); ++i) {
        const bool won = (*stage.result)[i];
        results.push_back(won);
        EXPECT_EQ(steps[3 + i].second, std::to_string(i + 1) + (won ? " won" : " lost"));
    }
    EXPECT_EQ(steps[3 + stage.result->size()].second, results.dump());

    // The same battle played headless from its record with the package's tables.
    BattleRun::LoadConfig(ConfigFolder());
    const BattleRun::Outcome headless =
        BattleRun::Play(ReadFile(kContent / "battles" / "stage.json"), false, 100000, true);
    EXPECT_EQ(*stage.result, headless.result);
    EXPECT_EQ(stage.hash, headless.hash);
}

// Every packed bundle opens; every model row's root model instantiates with its bones and a
// skeleton that has the common animations and every cast action of the skills; every level's
// maps carry their point configuration; every effect the skills name is packed.
TEST_F(ClientGameFlowTest, ThePackedContentHoldsWhatTheTablesName) {
    Engine::TestWorld world;
    BattleViewPrefabTypes::Register();
    std::map<std::string, std::shared_ptr<Engine::AssetBundle>> bundles;
    for (const auto& entry : fs::directory_iterator(kPackage)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        auto bundle = Engine::AssetBundle::LoadFromFile(entry.path(), kBundleOffset);
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_FALSE(bundle->GetAllAssetNames().empty()) << name;
        bundles[name] = bundle;
    }
    auto prefab = [&](std::string name) -> std::shared_ptr<Engine::Prefab> {
        if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
        auto it = bundles.find(name);
        return it == bundles.end() ? nullptr : it->second->LoadAsset<Engine::Prefab>(name);
    };

    std::set<std::string> animations = {"Idle", "Move", "Falldown", "Getup", "Admission"};
    std::set<std::string> effects;
    const Json subSkills = Table("subskill.conf"), skillEffects = Table("skilleffect.conf");
    for (const auto& [key, row] : subSkills.items()) {
        for (const auto& action : row.value("cast_action", Json::array())) animations.insert(action.get<std::string>());
        for (const char* field : {"cast_image", "cast_effect", "bullet_image"})
            if (!row.value(field, std::string()).empty()) effects.insert(row[field].get<std::string>());
    }
    for (const auto& [key, row] : skillEffects.items())
        for (const char* field : {"hit_image", "buff_image"})
            if (!row.value(field, std::string()).empty()) effects.insert(row[field].get<std::string>());
    EXPECT_FALSE(effects.empty());
    for (const std::string& effect : effects) EXPECT_NE(prefab(effect), nullptr) << effect;

    const Json models = Table("model.conf");
    std::set<int32_t> shown;
    for (const char* table : {"hero.conf", "monster.conf"}) {
        const Json rows = Table(table);
        for (const auto& [key, row] : rows.items()) {
            EXPECT_TRUE(models.contains(std::to_string(row.value("image", 0)))) << table << " " << key;
            shown.insert(row.value("image", 0));
        }
    }
    for (int32_t id : shown) {
        const std::string root = models[std::to_string(id)].value("rootModel", "");
        SCOPED_TRACE(root);
        std::shared_ptr<Engine::Prefab> model = prefab(root);
        ASSERT_NE(model, nullptr);
        Engine::GameObject* go = model->Instantiate();
        ASSERT_NE(go, nullptr);
        for (const char* bone : {"shoulder", "head", "center", "foot", "mesh"})
            EXPECT_NE(go->transform()->Find(bone), nullptr) << bone;
        Engine::Transform* mesh = go->transform()->Find("mesh");
        ASSERT_NE(mesh, nullptr);
        auto* skeleton = mesh->gameObject()->GetComponent<Engine::SkeletonAnimation>();
        ASSERT_NE(skeleton, nullptr);
        ASSERT_NE(skeleton->skeletonDataAsset(), nullptr);
        for (const std::string& animation : animations)
            EXPECT_NE(skeleton->skeletonDataAsset()->FindAnimation(animation), nullptr) << animation;
        Engine::Object::Destroy(go);
    }

    // Every level's battle map and idle map, and the formation-point scene with its rows.
    std::set<std::string> maps;
    const Json levels = Table("duplication.conf");
    for (const auto& [key, row] : levels.items()) {
        EXPECT_NE(prefab(row.value("scene", "")), nullptr) << key;
        maps.insert(row.value("scene_onhook", ""));
    }
    maps.insert("scene_2d");
    for (const std::string& map : maps) {
        SCOPED_TRACE(map);
        std::shared_ptr<Engine::Prefab> asset = prefab(map);
        ASSERT_NE(asset, nullptr);
        Engine::GameObject* go = asset->Instantiate();
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponentInChildren<SceneConfig>(true), nullptr);
        Engine::Object::Destroy(go);
    }
    const Engine::GameObject* points = prefab("scene_2d")->Instantiate();
    const SceneConfig* config = points->GetComponent<SceneConfig>();
    ASSERT_NE(config, nullptr);
    for (const auto* row : {&config->leftbirthList, &config->leftarryList, &config->rightbirthList, &config->rightarryhList}) {
        ASSERT_EQ(row->size(), 6u);
        for (const Engine::Transform* entry : *row) EXPECT_TRUE(entry && entry->childCount() == 1);
    }
    world.Tick();
}
