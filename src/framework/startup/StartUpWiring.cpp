#include "framework/startup/StartUpWiring.h"

#include "battle/BattleBinding.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/update/DownloadManager.h"
#include "framework/startup/StartUpServices.h"
#include "framework/update/ThreadManager.h"
#include "net/NetworkManager.h"

namespace Corvane {

namespace {

// The game start's singletons built so far; the others are still the stand-in's.
class WiredGameServices : public IGameServices {
public:
    void RegisterSingleton(std::string_view name) override {
        if (name == "LoadingSystemManager") return LoadingSystemManager::Register();
        StartUpServices::StandIn().RegisterSingleton(name);
    }
    void ChangeUIRoot(std::string_view rootName) override { StartUpServices::StandIn().ChangeUIRoot(rootName); }
};

}  // namespace

void StartUpWiring::BindAll() {
    // Every state the Lua host builds gets these; added once per process.
    static const bool scriptsBound = [] {
        LuaManager::AddBinder(&SoundManager::BindScriptFacade);
        LuaManager::AddBinder(&LoadingSystemManager::BindScriptFacade);
        return true;
    }();
    (void)scriptsBound;
    // A binding made before (a test's) is kept.
    static WiredGameServices game;
    if (&StartUpServices::Game() == &StartUpServices::StandIn()) StartUpServices::Bind(&game);
    LuaManager::BindStartUp();
    SoundManager::BindStartUp();
    ThreadManager::BindStartUp();
    DownloadManager::BindStartUp();
    NetworkManager::BindStartUp();
    BattleBinding::Bind();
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
