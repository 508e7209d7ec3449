#include "framework/startup/StartUpWiring.h"

#include "battle/BattleBinding.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpServices.h"
#include "framework/update/ThreadManager.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

// The game start's services with the real UI manager; the other singletons are still the
// stand-in's. Every call is also noted by the stand-in, so the record of the start stays whole.
class UiGameServices : public IGameServices {
public:
    void RegisterSingleton(std::string_view name) override {
        StartUpServices::StandIn().RegisterSingleton(name);
        if (name == "XUIManager") XUIManager::Register();
    }
    void ChangeUIRoot(std::string_view rootName) override {
        StartUpServices::StandIn().ChangeUIRoot(rootName);
        if (XUIManager* manager = XUIManager::Instance()) manager->ChangeUIRoot(std::string(rootName));
    }
};

}  // namespace

void StartUpWiring::BindAll() {
    LuaManager::BindStartUp();
    SoundManager::BindStartUp();
    ThreadManager::BindStartUp();
    BattleBinding::Bind();
    UiScriptBridge::Bind();
    UiPrefabTypes::Register();
    // Services a caller bound itself stay.
    static UiGameServices uiGame;
    if (&StartUpServices::Game() == static_cast<IGameServices*>(&StartUpServices::StandIn()))
        StartUpServices::Bind(&uiGame);
}

void StartUpWiring::BindPool() {
    GamePoolManager* pool = GamePoolManager::Instance();
    if (pool == nullptr) return;
    PoolServices services;
    services.isHome = [] {
        GameSceneManager* scenes = GameSceneManager::Instance();
        return scenes != nullptr && scenes->IsHome;
    };
    services.stateTimeCount = [] {
        GameSceneManager* scenes = GameSceneManager::Instance();
        return scenes != nullptr && scenes->Scene != nullptr ? scenes->Scene->TimeCount : 0.0f;
    };
    pool->SetServices(std::move(services));
}

}  // namespace Corvane
