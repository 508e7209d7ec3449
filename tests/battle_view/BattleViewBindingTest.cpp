#include <gtest/gtest.h>

#include <algorithm>

#include "BattleFacadeFixture.h"
#include "battle/roles/HeroRole.h"
#include "battle/roster/IArrayArmyCores.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleViewBinding.h"
#include "battle_view/DropManager.h"
#include "battle_view/SimulateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/assets/PrefabComponents.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/lua/LuaHelper.h"
#include "framework/startup/StartUpWiring.h"

namespace Corvane {
namespace {

class BattleViewBindingTest : public testing::Test {
protected:
    // The services and the Lua hooks are global, so they are reset both before and after each
    // test; a binding left by one test would otherwise answer in the next.
    BattleViewBindingTest() {
        SingletonState::ResetAll();
        StartUpServices::Reset();
        LuaHelper::disposeBattleManager = nullptr;
        LuaHelper::disposeRoleManager = nullptr;
    }
    ~BattleViewBindingTest() override {
        StartUpServices::Reset();
        LuaHelper::disposeBattleManager = nullptr;
        LuaHelper::disposeRoleManager = nullptr;
    }
    // Searches the world instead of asking for Instance(), which would create the very object
    // whose absence is being checked.
    static bool Made() { return !Engine::Object::FindObjectsOfType<BattleManager>().empty(); }
    static int Noted(const std::string& call) {
        const auto& calls = StartUpServices::StandIn().calls;
        return int(std::count(calls.begin(), calls.end(), call));
    }

    Engine::TestWorld world;
};

// As the client program binds it: the game start creates the facade, every name still reaches
// the services bound before, and binding again chains nothing twice.
TEST_F(BattleViewBindingTest, TheGameStartCreatesTheFacadeAndTheRestGoesOn) {
    StartUpWiring::AddBinding(&BattleViewBinding::Bind);
    StartUpWiring::BindAll();
    // The second call is the point: were the binding chained twice, one registration would be
    // noted twice further down.
    StartUpWiring::BindAll();
    EXPECT_FALSE(Made());
    IGameServices& game = StartUpServices::Game();
    game.RegisterSingleton("BattleManager");
    EXPECT_TRUE(Made());
    game.RegisterSingleton("BattleManager");  // one that exists is left as it is
    EXPECT_EQ(Engine::Object::FindObjectsOfType<BattleManager>().size(), 1u);
    game.RegisterSingleton("LoadingSystemManager");  // the start-up's own binding still answers
    EXPECT_NE(LoadingSystemManager::Instance(), nullptr);
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<SimulateManager>().empty());
    game.RegisterSingleton("SimulateManager");
    EXPECT_EQ(Engine::Object::FindObjectsOfType<SimulateManager>().size(), 1u);
    game.ChangeUIRoot("uiroot_main");
    // Two registrations give two notes, so the name is passed on once per call even though the
    // first call created the facade and the second found it. Doubled chaining would give 4.
    EXPECT_EQ(Noted("Register BattleManager"), 2);
    EXPECT_EQ(Noted("Register SimulateManager"), 1);
    // The repeated registration adds no second entry, and LoadingSystemManager is not in the list.
    EXPECT_EQ(StartUpServices::StandIn().singletons, (std::vector<std::string>{"BattleManager", "SimulateManager"}));
    EXPECT_EQ(StartUpServices::StandIn().uiRoot, "uiroot_main");
    // The engine stand-ins' prefab component types are known to the prefab reader.
    for (const char* type : {"ParticleSystem", "LineRenderer", "BoxCollider", "SkeletonAnimation"})
        EXPECT_NE(Engine::PrefabComponents::Find(type), nullptr) << type;
}

TEST_F(BattleViewBindingTest, SceneStatesClearTheRealManagersAndTheRestStaysWithTheStandIn) {
    BattleViewBinding::Bind();
    BattleViewBinding::Bind();
    BattleManager* manager = BattleManager::Instance();
    // Both values are moved away from what a clear leaves behind, so the checks after
    // BattleClear() cannot pass by accident.
    manager->InDungeon = true;
    manager->SetSpeed(4);
    ISceneServices& scene = StartUpServices::Scene();
    scene.BattleClear();
    EXPECT_FALSE(manager->InDungeon);
    EXPECT_FLOAT_EQ(manager->PlaySpeed(), 1);
    scene.BattleMapClear();
    scene.ClearBattleRoles();
    // The idle battle's start schedules its first monsters on its own timer; its clear drops them.
    Engine::LogCapture log;
    scene.SimulateStartOpen();
    // One entry is scheduled even though the level row is missing, which is only logged. That
    // gives SimulateClear() something real to drop.
    EXPECT_EQ(SimulateManager::Instance()->timer.HanderCache.size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "SimulateCore.Start: no level row 30000001"));
    scene.SimulateClear();
    EXPECT_TRUE(SimulateManager::Instance()->timer.HanderCache.empty());
    scene.ClearArray();
    scene.UnloadUnusedAssets();
    EXPECT_EQ(StartUpServices::StandIn().calls, (std::vector<std::string>{"UnloadUnusedAssets"}));
}

TEST_F(BattleViewBindingTest, TheGameStartCreatesTheFormationSetUpAndLeavingHomeEndsIt) {
    BattleViewBinding::Bind();
    StartUpServices::Game().RegisterSingleton("ArrayArmyManager");
    const auto made = Engine::Object::FindObjectsOfType<ArrayArmyManager>();
    ASSERT_EQ(made.size(), 1u);
    ArrayArmyManager* formation = made.front();
    // Creating the manager also makes it the object that code knowing only the interface gets.
    EXPECT_EQ(IArrayArmyCores::Get(), formation);
    formation->heroIndex = 2;
    // A hero is put into the second team, not the first, so that a clear limited to the current or
    // first team would be caught.
    formation->heroCore[1]->heroList[3].player = HeroRole::Create(7);
    StartUpServices::Scene().ClearArray();
    EXPECT_EQ(formation->heroIndex, 0);
    EXPECT_EQ(formation->heroCore[1]->heroList[3].player, nullptr);
    EXPECT_EQ(Noted("ArrayArmyManager.ClearArray"), 0);
    EXPECT_EQ(Noted("Register ArrayArmyManager"), 1);
    for (const char* type : {"ObjDrag", "ObjDrag2D"}) EXPECT_NE(Engine::PrefabComponents::Find(type), nullptr) << type;
}

TEST_F(BattleViewBindingTest, LuaHelperDisposeDisposesTheFacade) {
    LuaHelper::Dispose();  // unbound hooks are skipped
    BattleViewBinding::Bind();
    BattleManager* manager = BattleManager::Instance();
    manager->isFirst = false;
    // The team count table is shared, so the entry for type 4 is added before the formation is set
    // up and erased at the end of the test.
    ConstDefine::BattleTypeTeamCount[4] = 1;
    manager->InitFormation(4, 0, 9);
    manager->earlyAttack = 0.5f;
    DropManager::Instance()->Regist(Engine::GameObject::Create("drop target")->transform(), {});
    // One call has to reset the facade's flag, formations and early attack, and also let go of the
    // drop target, which belongs to another manager.
    LuaHelper::Dispose();
    EXPECT_TRUE(manager->isFirst);
    EXPECT_TRUE(manager->formations.empty());
    EXPECT_EQ(manager->earlyAttack, -1);
    ASSERT_TRUE(LuaHelper::disposeRoleManager);
    EXPECT_FALSE(DropManager::Instance()->Target.Get());
    ConstDefine::BattleTypeTeamCount.erase(4);
}

}  // namespace
}  // namespace Corvane
