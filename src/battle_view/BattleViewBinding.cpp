#include "battle_view/BattleViewBinding.h"

#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "battle_view/DropManager.h"
#include "battle_view/RoleManager.h"
#include "battle_view/SimulateManager.h"
#include "framework/lua/LuaHelper.h"
#include "framework/startup/StartUpServices.h"

namespace Corvane {

namespace {

// The game start's singletons: "BattleManager", "SimulateManager" and "ArrayArmyManager" are
// created here; every name (those too) also goes on to the services bound before, so the record
// of the start stays whole.
class BattleGameServices final : public IGameServices {
public:
    void RegisterSingleton(std::string_view name) override {
        next->RegisterSingleton(name);
        if (name == "BattleManager") BattleManager::Register();
        if (name == "SimulateManager") SimulateManager::Register();
        if (name == "ArrayArmyManager") ArrayArmyManager::Register();
    }
    void ChangeUIRoot(std::string_view rootName) override { next->ChangeUIRoot(rootName); }

    IGameServices* next = nullptr;
};

// The scene states' calls of this library's managers (the idle battle's start and clear and the
// formation's clear among them); the framework's calls go on to the services bound before.
class BattleSceneServices final : public ISceneServices {
public:
    void SimulateStartOpen() override {
        if (SimulateManager* idle = SimulateManager::Instance()) idle->StartOpen();
    }
    void SimulateClear() override {
        if (SimulateManager* idle = SimulateManager::Instance()) idle->Clear();
    }
    void ClearBattleRoles() override {
        if (RoleManager* roles = RoleManager::Instance()) roles->ClearBattleRoles();
    }
    void ClearArray() override {
        if (ArrayArmyManager* formation = ArrayArmyManager::Instance()) formation->ClearArray();
    }
    void PoolRelease() override { next->PoolRelease(); }
    void BattleMapClear() override {
        if (BattleMapManager* map = BattleMapManager::Instance()) map->Clear();
    }
    void BattleClear() override {
        if (BattleManager* battle = BattleManager::Instance()) battle->Clear();
    }
    void CollectGarbage() override { next->CollectGarbage(); }
    void UnloadUnusedAssets() override { next->UnloadUnusedAssets(); }

    ISceneServices* next = nullptr;
};

// Bound in place of what is bound now, which the binding forwards to; already bound, it stays.
template <class Services, class Face>
void Chain(Services& ours, Face& current) {
    if (&current == &ours) return;
    ours.next = &current;
    StartUpServices::Bind(static_cast<Face*>(&ours));
}

}  // namespace

void BattleViewBinding::Bind() {
    // The component types the battle's effect, map and model prefabs name.
    BattleViewPrefabTypes::Register();
    static BattleGameServices game;
    static BattleSceneServices scene;
    Chain<BattleGameServices, IGameServices>(game, StartUpServices::Game());
    Chain<BattleSceneServices, ISceneServices>(scene, StartUpServices::Scene());
    LuaHelper::disposeBattleManager = [] {
        if (BattleManager* battle = BattleManager::Instance()) battle->Dispose();
    };
    LuaHelper::disposeDropManager = [] {
        if (DropManager* drops = DropManager::Instance()) drops->Dispose();
    };
    LuaHelper::disposeRoleManager = [] {
        if (RoleManager* roles = RoleManager::Instance()) roles->Dispose();
    };
}

}  // namespace Corvane
