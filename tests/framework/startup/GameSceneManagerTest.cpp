#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Application.h"
#include "framework/core/AppConstLua.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpFixture.h"

using namespace Corvane;
using Strings = std::vector<std::string>;

namespace {

class GameSceneManagerTest : public StartUpTest::StartUpTestBase {
protected:
    GameSceneManagerTest() { StartUpServices::Bind(&scene); }
    GameSceneManager& scenes() { return *GameSceneManager::Instance(); }
    // Enters `name` and lets its scene load finish, then forgets what was noted so far.
    void Reach(const std::string& name) {
        // The calls are cleared last, after the tick, so neither the way here nor its delayed load
        // shows up in what the test compares.
        scenes().SetScene(name, nullptr);
        world.Tick();
        calls.clear();
    }
};

}  // namespace

TEST_F(GameSceneManagerTest, StatesAreRegisteredInOrderAndNoneIsCurrent) {
    Strings names;
    for (const auto& [name, state] : scenes().mapList) {
        names.push_back(name);
        EXPECT_EQ(state->Name(), name);
    }
    EXPECT_EQ(names, (Strings{"Launch", "Login", "Home", "Battle"}));
    EXPECT_EQ(scenes().Scene, nullptr);
    EXPECT_EQ(scenes().CreateState("Nowhere"), nullptr);
    EXPECT_EQ(GameScene().Name(), "");
}

TEST_F(GameSceneManagerTest, TransitionsRunExitThenEnterWork) {
    // Leaving Home runs its four clean-up calls even when the target is Home again. The garbage
    // collection on entering Home appears when coming from Login, but not from Home itself.
    struct Case {
        const char* from;
        const char* to;
        Strings want;  // calls in order, through the frame after the change
        bool homeAfter;
    };
    const Case cases[] = {
        {"Launch", "Login", {"log: enter the login...", "scene 1 built"}, false},
        {"Home",
         "Login",
         {"SimulateManager.Clear [home]", "RoleManager.ClearBattleRoles [home]", "ArrayArmyManager.ClearArray [home]",
          "GamePoolManager.Release [home]", "BattleMapManager.Clear", "log: enter the login...", "scene 1 built"},
         false},
        {"Battle", "Login", {"CLEAR_SCENE", "BattleManager.Clear", "log: enter the login...", "scene 1 built"}, false},
        {"Login", "Home", {"CollectGarbage", "UnloadUnusedAssets", "SimulateManager.StartOpen"}, true},
        {"Home",
         "Home",
         {"SimulateManager.Clear [home]", "RoleManager.ClearBattleRoles [home]", "ArrayArmyManager.ClearArray [home]",
          "GamePoolManager.Release [home]", "SimulateManager.StartOpen"},
         true},
        {"Home",
         "Battle",
         {"SimulateManager.Clear [home]", "RoleManager.ClearBattleRoles [home]", "ArrayArmyManager.ClearArray [home]",
          "GamePoolManager.Release [home]"},
         false},
        {"Launch", "Launch", {"log: begin launch..."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Reach(c.from);
        // Only this change and the one frame after it are recorded, which is how "scene 1 built"
        // comes to stand last in the Login rows.
        scenes().SetScene(c.to, nullptr);
        world.Tick();
        EXPECT_EQ(calls, c.want);
        EXPECT_EQ(scenes().IsHome, c.homeAfter);
        EXPECT_EQ(scenes().Scene->Name(), c.to);
    }
}

TEST_F(GameSceneManagerTest, AnUnknownNameIsRefusedBeforeAnythingChanges) {
    int ran = 0;
    scenes().SetScene("Home", [&] { ++ran; });
    calls.clear();
    EXPECT_THROW(scenes().SetScene("Nowhere", nullptr), std::invalid_argument);
    // The name has to be looked up before the old state's exit work starts; otherwise Home would
    // be torn down with nothing to follow it.
    EXPECT_TRUE(calls.empty());  // no exit work ran
    EXPECT_EQ(scenes().Scene->Name(), "Home");
    EXPECT_TRUE(scenes().IsHome);
    // Fires the stored callback by hand. A count of 1 shows that the refused change neither ran
    // nor replaced it.
    scenes().Operation_completed();
    EXPECT_EQ(ran, 1);  // the stored callback is untouched
}

TEST_F(GameSceneManagerTest, TheLoginCallbackRunsOnceItsSceneHasLoaded) {
    Strings ran;
    scenes().SetScene("Login", [&] { ran.push_back("first"); });
    // Replaces the first callback, which then never runs, even though two loads were asked for.
    scenes().SetScene("Login", [&] { ran.push_back("second"); });  // again before the load completed
    EXPECT_TRUE(ran.empty());
    world.Tick();
    EXPECT_EQ(ran, (Strings{"second"}));
    world.Frames(2);
    EXPECT_EQ(ran, (Strings{"second"}));

    scenes().SetScene("Home", nullptr);  // a later change without a callback drops it
    // Completing by hand would run any callback still stored; the list stays the same, so none
    // was.
    scenes().Operation_completed();
    EXPECT_EQ(ran, (Strings{"second"}));
}

TEST_F(GameSceneManagerTest, TimeCountRestartsOnEnterAndFollowsTheFrameTime) {
    scenes().SetScene("Home", nullptr);
    world.Frames(3, 0.25f);
    // Three frames of 0.25 s make 0.75 s.
    EXPECT_FLOAT_EQ(scenes().Scene->TimeCount, 0.75f);
    EXPECT_EQ(scenes().Scene->Core, &scenes());
    scenes().SetScene("Battle", nullptr);
    EXPECT_FLOAT_EQ(scenes().Scene->TimeCount, 0.0f);
    world.Tick(0.5f);
    EXPECT_FLOAT_EQ(scenes().Scene->TimeCount, 0.5f);
    // CreateState hands back the registered state, not a new one, so the count from its last stay
    // is still there.
    EXPECT_FLOAT_EQ(scenes().CreateState("Home")->TimeCount, 0.75f);  // a state left keeps its count
}

TEST_F(GameSceneManagerTest, PreloadListsTakeOnlyBareNames) {
    const bool savedDebug = AppConstLua::DebugMode;
    AppConstLua::DebugMode = true;
    const std::filesystem::path conf = std::filesystem::path(Engine::Application::dataPath()) / "Data" / "Conf";
    std::filesystem::create_directories(conf);
    // Mixed line ends and a name without a dot, to try both the line reader and the split into
    // name and suffix.
    std::ofstream(conf / "start.txt") << "hero_1.prefab\r\nicons.png\nnodot\n";
    EXPECT_EQ(LaunchScene::GetPreLoad("start"), (Strings{"hero_1.prefab", "icons.png", "nodot"}));
    const std::vector<PreLoadRes> list = LaunchScene::Preload("start");
    // Three lines give two entries: "nodot" has no suffix to split off and is left out.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "hero_1");
    EXPECT_EQ(list[0].Suffix, "prefab");
    EXPECT_EQ(list[0].fullName, "hero_1.prefab");
    EXPECT_TRUE(LaunchScene::GetPreLoad("absent").empty());
    for (const char* bad : {"../start", "Conf/start", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        // Emptied for each name, so the refusal found below belongs to this one.
        lines.clear();
        EXPECT_TRUE(LaunchScene::GetPreLoad(bad).empty());
        EXPECT_TRUE(Logged("LaunchScene.GetPreLoad: refused name"));
    }
    AppConstLua::DebugMode = savedDebug;
}
