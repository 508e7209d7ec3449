#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BattleRun.h"
#include "ClientProgram.h"
#include "StageBattle.h"
#include "DemoGame.h"
#include "GameServer.h"
#include "battle/GameCtrl.h"
#include "battle/rules/BattleHash.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/SceneConfig.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundlePacker.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SkeletonDataAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/lua/LuaState.h"
#include "framework/core/EventManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/ManagerName.h"
#include "framework/lua/LuaManager.h"
#include "net/login/GameLogin.h"
#include "net/Reconnection.h"

using namespace Corvane;
using namespace Corvane::Client;
using namespace Corvane::ClientTest;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Json = nlohmann::ordered_json;

namespace {

const fs::path kPackage = CORVANE_DEMO_PACKAGE;
constexpr uint64_t kBundleOffset = 32;  // the bundle prefix of the demo package

Json Table(const std::string& file) { return Json::parse(ReadFile(PackageTables() / file)); }

// "step: detail" split at the first ": ".
std::pair<std::string, std::string> Split(const std::string& line) {
    const size_t at = line.find(": ");
    if (at == std::string::npos) return {line, ""};
    return {line.substr(0, at), line.substr(at + 2)};
}

class ClientGameFlowTest : public ::testing::Test {
protected:
    ClientGameFlowTest() {
        Loop::ServeDemoGame(server);
        folder = fs::temp_directory_path() / ("corvane_flow_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
    }
    ~ClientGameFlowTest() override { fs::remove_all(folder); }
    // The demo's settings with a login reply of `status` naming the test's loopback game server
    // (which answers as the demo's server does).
    ClientSettings Demo(int64_t frames, int32_t status = 0) {
        const nlohmann::json account = {{"userId", 7}, {"userName", "demo"}, {"serverId", 1}, {"token", "t0k"}};
        const nlohmann::json reply = {{"serverIpPort", "127.0.0.1:" + std::to_string(server.Port())},
                                      {"check", 0},
                                      {"sourceUrl", "http://127.0.0.1:1/res"},
                                      {"platformId", 0},
                                      {"data", {{"status", status}, {"msg", ""}}},
                                      {"serverData", account.dump()}};
        const fs::path replyFile = folder / "reply.json";
        std::ofstream(replyFile) << reply.dump();
        std::string error;
        std::optional<ClientSettings> s =
            ParseCommandLine({"--settings", CORVANE_STANDIN_SETTINGS, "--data", (folder / "data").string(), "--package",
                              kPackage.string(), "--loginReply", replyFile.string(), "--frames", std::to_string(frames)},
                             error);
        EXPECT_TRUE(s) << error;
        return s.value_or(ClientSettings{});
    }
    // A copy of the demo package whose table bundle has `table`'s text changed by `change`.
    fs::path PackageWithTable(const std::string& table, const std::function<void(std::string&)>& change) {
        const fs::path copy = folder / "package";
        fs::copy(kPackage, copy, fs::copy_options::recursive);
        std::vector<Engine::BundleInput> entries;
        {
            auto bundle = Engine::AssetBundle::LoadFromFile(copy / "battle_config", kBundleOffset);
            EXPECT_NE(bundle, nullptr);
            if (!bundle) return copy;
            bool found = false;
            for (const std::string& name : bundle->GetAllAssetNames()) {
                std::string text = bundle->LoadAsset<Engine::TextAsset>(name)->text();
                if (name.rfind(table, 0) == 0) {
                    change(text);
                    found = true;
                }
                entries.push_back({Engine::AssetKind::Text, name, std::vector<uint8_t>(text.begin(), text.end())});
            }
            EXPECT_TRUE(found) << table;
            bundle->Unload(true);
        }
        std::string error;
        EXPECT_TRUE(Engine::BundlePacker::WriteFile(copy / "battle_config", entries, kBundleOffset, error)) << error;
        return copy;
    }
    // What a run left in the scripts: the progress lines, the start-up's calls into XGame and the
    // demo's error, read while the scripts are still up.
    struct Seen {
        RunResult run;
        std::string reported, received, demoError;
    };
    // With `toTheMarker`, frames go on (with time for the socket's threads) once the program's
    // have run, until the marker or the demo's error, for a bounded while.
    static Seen RunDemo(const ClientSettings& settings, bool toTheMarker = false) {
        ClientProgram program(settings, nullptr);
        Seen seen;
        program.SetBeforeExit([&seen, toTheMarker] {
            auto ended = [] { return Lua("return tostring(XGame.demoError ~= nil or Reported[#Reported]:find('^demo complete') ~= nil)") == "true"; };
            for (int i = 0; toTheMarker && i < 3000 && !ended(); ++i) {
                Engine::World::Current()->Tick(1.0f / 60.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            seen.reported = Lua("return table.concat(Reported or {}, '\\n')");
            seen.received = Lua("return XGame.Received()");
            seen.demoError = Lua("return tostring(XGame.demoError or '')");
        });
        seen.run = program.Run();
        return seen;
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
    Loop::GameServer server;
};

}  // namespace

// The whole game side of the demo on the packed content: "Home" with the idle battle, the stage
// battle with its rounds and result, back "Home", the session, the marker; the stage battle is
// the battle its battlerun record plays headless with the same tables.
TEST_F(ClientGameFlowTest, TheDemoGoesHomeFightsTheStageAndReachesItsMarker) {
    const BattleRun::FixedClocks clocks;  // the battle's wall-clock ids, as battlerun fixes them
    StageOver stage;
    const auto [run, reported, received, demoError] = RunDemo(Demo(12000), true);
    ASSERT_EQ(run.exitCode, 0) << run.message;
    EXPECT_EQ(demoError, "");
    // Nothing the run looked for was missing from the content.
    for (const auto& entry : log.entries()) {
        if (entry.level != Engine::LogLevel::Error) continue;
        for (const char* missing : {"no bundle file", "No Asset", "did not load", "no skeleton data", "has no point",
                                    "no row", "no level row", "no find ui", "has no SceneConfig"})
            EXPECT_EQ(entry.message.find(missing), std::string::npos) << entry.message;
    }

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

    // The socket session runs between the return home and the marker.
    const size_t home = reported.find("\nback home: "), connected = reported.find("\nsocket connected: "),
                 over = reported.find("\nsession over: logged in"), marker = reported.find("\ndemo complete: ");
    EXPECT_TRUE(home < connected && connected < over && over < marker && marker != std::string::npos) << reported;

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
    // The callbacks' counts: the hit checks came, and every monster's fall when the stage was won.
    int rounds = 0, hits = 0, fell = 0;
    ASSERT_EQ(std::sscanf(steps[4 + stage.result->size()].second.c_str(), "%d rounds, %d hits, %d monsters fell", &rounds,
                          &hits, &fell),
              3)
        << steps[4 + stage.result->size()].second;
    EXPECT_EQ(size_t(rounds), stage.result->size());
    EXPECT_GT(hits, 0);
    if (stage.result->back()) {
        EXPECT_EQ(fell, 3);  // the stage's three monsters
    }

    // The same battle played headless from its record with the package's tables.
    const BattleRun::Outcome headless = PlayStageRecord(PackageTables());
    EXPECT_EQ(*stage.result, headless.result);
    EXPECT_EQ(stage.hash, headless.hash);
    EXPECT_EQ(stage.rowsJson, headless.rowsJson);
}

// Every packed bundle opens; every model row's root model instantiates with its bones and a
// skeleton that has the common animations and every cast action of the skills; every level's
// maps carry their point configuration; every effect the skills name is packed.
TEST_F(ClientGameFlowTest, ThePackedContentHoldsWhatTheTablesName) {
    Engine::TestWorld world;
    BattleViewPrefabTypes::Register();
    Reconnection::RegisterPrefabType();  // the reconnection page's window
    GameLogin::RegisterPrefabType();     // the login page's screen
    std::map<std::string, std::shared_ptr<Engine::AssetBundle>> bundles;
    for (const auto& entry : fs::directory_iterator(kPackage)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        auto bundle = Engine::AssetBundle::LoadFromFile(entry.path(), kBundleOffset);
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_FALSE(bundle->GetAllAssetNames().empty()) << name;
        bundles[name] = bundle;
    }
    // Every page, model, effect and map builds with each reference it names found (the object
    // pool's lookups aside: this world has none; the run above finds them).
    log.Clear();
    std::set<std::string> built;
    for (const auto& [name, bundle] : bundles)
        for (const std::string& asset : bundle->GetAllAssetNames())
            if (auto page = bundle->LoadAsset<Engine::Prefab>(asset)) {
                SCOPED_TRACE(name + "/" + asset);
                Engine::GameObject* go = page->Instantiate();
                EXPECT_NE(go, nullptr);
                built.insert(name);
                if (go) Engine::Object::Destroy(go);
            }
    world.Tick();
    for (const char* page : {"role_hero", "role_monster", "scene_2d", "map_forest", "map_idle", "ui_hud", "ui_hurt",
                             "ui_state1", "ui_chapter_friend", "ui_chapter_line", "uiroot_main",
                             "ui_page_login"})
        EXPECT_TRUE(built.count(page)) << page;
    for (const auto& entry : log.entries()) {
        if (entry.message.rfind("No Asset:", 0) == 0) continue;
        if (entry.message.rfind("GameLogin:", 0) == 0) continue;  // the login screen, without its scene's texts
        EXPECT_NE(entry.level, Engine::LogLevel::Error) << entry.message;
        EXPECT_NE(entry.message.rfind("Prefab:", 0), 0u) << entry.message;  // unknown types, missing references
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

// The demo starts from whichever hand-over the start-up makes once the login has succeeded (the
// launch, or the notice beside it), and not from the notice of a failed login.
TEST_F(ClientGameFlowTest, TheDemoStartsOnlyFromASuccessfulLoginsHandOver) {
    struct Case {
        const char* name;
        std::string notice;  // the stand-in network manager's notice
        int32_t state;       // the login reply's status
        const char* received;
        bool plays;
    };
    const Case cases[] = {
        {"launch", "", 0, "UILaunch 0", true},
        {"notice beside the login", R"({"data":"maintenance at noon"})", 0, "UINotice 0", true},
        {"failed login", "", 3, "UINotice 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettings settings = Demo(3000, c.state);
        settings.demoNotice = c.notice;
        const Seen seen = RunDemo(settings, c.plays);
        const std::string& reported = seen.reported;
        const std::string& received = seen.received;
        EXPECT_NE(received.find(c.received), std::string::npos) << received;
        EXPECT_EQ(reported.find("home: ") != std::string::npos, c.plays) << reported;
        EXPECT_EQ(reported.find("demo complete: ok") != std::string::npos, c.plays) << reported;
    }
}

// A step that does not come is a Lua error of the demo, in the engine log, and the run goes no
// further: without the idle monsters' weights no monster spawns.
TEST_F(ClientGameFlowTest, AStepThatNeverComesEndsTheDemoWithALuaError) {
    ClientSettings settings = Demo(2600);  // the 30 s wait at 60 frames a second, and the start
    settings.packageFolder = PackageWithTable("discretedata", [](std::string& text) {
                                 const size_t row = text.find("\"90000002\"");
                                 ASSERT_NE(row, std::string::npos);
                                 text.erase(row, text.find('\n', row) + 1 - row);
                             }).string();
    const Seen seen = RunDemo(settings);
    const std::string& reported = seen.reported;
    const std::string& demoError = seen.demoError;
    EXPECT_NE(reported.find("home: "), std::string::npos) << reported;
    EXPECT_EQ(reported.find("idle monsters spawned"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("demo complete"), std::string::npos) << reported;
    const std::string why = "the idle battle's monsters not seen in 30 s";
    EXPECT_NE(demoError.find(why), std::string::npos) << demoError;
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, why));
}
