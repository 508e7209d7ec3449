/*
 * Connects the framework's managers to the services and engine types they need at start-up.
 * BindAll installs the game services unless others are bound, lets each manager bind itself,
 * registers the prefab component types and finally runs the functions collected by AddBinding.
 * BindPool is separate because it needs an existing pool manager. The callbacks handed over look
 * their targets up when they run, so the objects behind them may appear later.
 */
#include "framework/startup/StartUpWiring.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "battle/BattleBinding.h"
#include "engine/anim/AnimPrefabComponents.h"
#include "engine/physics/PhysicsPrefabComponents.h"
#include "engine/render/RenderPrefabComponents.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/loading/LoadingSystemManager.h"
#include "framework/lua/LuaManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/Launch.h"
#include "framework/startup/StartUpServices.h"
#include "framework/update/DownloadManager.h"
#include "framework/update/GameManager.h"
#include "framework/update/ThreadManager.h"
#include "script_bridge/UiScriptBridge.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

// A function-local static is built on first use, so AddBinding works even from another file's
// static initialisation.
std::vector<void (*)()>& LaterBindings() {
    static std::vector<void (*)()> bindings;
    return bindings;
}

// The game start's services with the real preloader and UI manager; the other singletons are
// still the stand-in's. Every other call is also noted by the stand-in, so the record of the
// start stays whole.
class WiredGameServices : public IGameServices {
public:
    void RegisterSingleton(std::string_view name) override {
        if (name == "LoadingSystemManager") return LoadingSystemManager::Register();
        StartUpServices::StandIn().RegisterSingleton(name);
        if (name == "XUIManager") XUIManager::Register();
    }
    void ChangeUIRoot(std::string_view rootName) override {
        StartUpServices::StandIn().ChangeUIRoot(rootName);
        if (XUIManager* manager = XUIManager::Instance()) manager->ChangeUIRoot(std::string(rootName));
    }
};

}  // namespace

void StartUpWiring::AddBinding(void (*bind)()) {
    auto& bindings = LaterBindings();
    // Null and repeated functions are dropped, so each one runs once per BindAll. One added after
    // BindAll waits for the next call.
    if (bind != nullptr && std::find(bindings.begin(), bindings.end(), bind) == bindings.end()) bindings.push_back(bind);
}

void StartUpWiring::BindAll() {
    // A binding made before (a test's) is kept.
    static WiredGameServices wiredGame;
    // Equal addresses mean that no game service is bound. On a second BindAll the accessor returns
    // wiredGame, so the binding stays as it is.
    if (&StartUpServices::Game() == &StartUpServices::StandIn()) StartUpServices::Bind(&wiredGame);
    LuaManager::BindStartUp();
    SoundManager::BindStartUp();
    ThreadManager::BindStartUp();
    GameManager::BindStartUp();
    GameManagerServices game;
    game.network = [] { return &StartUpServices::Network(); };
    game.sdk = [] { return &StartUpServices::Launch(); };
    game.reviewServerRecord = [] {
        Launch* launch = Launch::Instance();
        // Overwrites the system service's base with the login base in the record Launch holds, so
        // addresses built from SysUrl afterwards use the login host. Without a launch component or
        // a record nothing happens.
        if (launch != nullptr && launch->CurrServerInfo) launch->CurrServerInfo->SysUrl = launch->CurrServerInfo->LoginUrl;
    };
    game.loadServerConfig = [] {
        if (Launch* launch = Launch::Instance()) launch->LoadServerConfig();
    };
    GameManager::BindServices(std::move(game));
    DownloadManager::BindStartUp();
    BattleBinding::Bind();
    UiScriptBridge::Bind();
    UiPrefabTypes::Register();
    Engine::RenderPrefabComponents::Register();
    Engine::PhysicsPrefabComponents::Register();
    Engine::AnimPrefabComponents::Register();
    // Runs in the order added, once all the bindings above are in place.
    for (void (*bind)() : LaterBindings()) bind();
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
        // The && binds tighter than the conditional, so a missing manager or a missing current
        // scene both give 0.
        return scenes != nullptr && scenes->Scene != nullptr ? scenes->Scene->TimeCount : 0.0f;
    };
    pool->SetServices(std::move(services));
}

}  // namespace Corvane
