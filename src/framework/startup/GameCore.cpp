/*
 * Brings the game up in two stages around the start of the scripts. Initialise subscribes to the
 * start notification and then starts the framework managers; On_LuaStarted, run by that
 * notification, does the rest and leaves early when a script call raised an error. GameStart uses
 * `isStart` so that a repeated notification runs the config load again instead of registering the
 * singletons a second time.
 */
#include "framework/startup/GameCore.h"

#include "engine/core/SceneManager.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/AppConstLua.h"
#include "framework/core/B_EventType.h"
#include "framework/core/EventManager.h"
#include "framework/core/NotificationConstant.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/UtilLua.h"
#include "framework/facade/AppFacade.h"
#include "framework/startup/GameManagerMain.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpFunnel.h"
#include "framework/startup/StartUpServices.h"
#include "framework/startup/StartUpWiring.h"

namespace Corvane {

void GameCore::Initialise() {
    Asset::AssetBundleCore::Register(Asset::CompileConditions(AppConstLua::CompileType),
                                     Asset::ResType(AppConstLua::ResType));
    // Subscribed ahead of AppFacade::StartUp, so that a notification sent while the managers start
    // already finds its handler.
    ObserverManager::RegisterNotification(NotificationConstant::GAME_LUASTARTED,
                                          NotificationAction::Bind<&GameCore::On_LuaStarted>(this));
    StartUpWiring::BindAll();
    AppFacade::Instance().StartUp();
    StartUpFunnel::Step("managers started", "LuaManager SoundManager TimeManager NetworkManager ThreadManager "
                                            "GameManager DownloadManager");
}

void GameCore::OnDestroy() {
    // Names the same method and object as the registration in Initialise, which must not outlive
    // this object.
    ObserverManager::UnregisterNotification(NotificationConstant::GAME_LUASTARTED,
                                            NotificationAction::Bind<&GameCore::On_LuaStarted>(this));
    Singleton<GameCore>::OnDestroy();
}

void GameCore::On_LuaStarted(EventParam* /*param*/) {
    StartUpServices::Game().ChangeUIRoot("uiroot_main");
    // A script error ends the operation where it is raised (logged by the host).
    UtilLua::RequireNew("EventDispatcherHelper");
    // Leaving here keeps `isStart` as it was, so after a failed first attempt the next
    // notification still takes the first-start branch.
    if (ScriptHost::LastCallRaised()) return;
    GameStart();
    const ScriptValue debug[] = {bool(AppConstLua::Debug)};
    UtilLua::CallMethod("XGame.OnInitOK", debug);
    // GameStart has already run by now: an error here withholds INIT_LUA but does not undo the
    // start.
    if (ScriptHost::LastCallRaised()) return;
    EventManager::Notify(B_EventType::INIT_LUA);
}

void GameCore::GameStart() {
    if (!isStart) {
        IGameServices& later = StartUpServices::Game();
        GameManagerMain::Register();
        later.RegisterSingleton("BattleManager");
        GameSceneManager::Register();
        GamePoolManager::Register();
        StartUpWiring::BindPool();
        later.RegisterSingleton("LoadingSystemManager");
        later.RegisterSingleton("XUIManager");
        later.RegisterSingleton("ArrayArmyManager");
        later.RegisterSingleton("SimulateManager");
    } else if (GameManagerMain* game = GameManagerMain::Instance()) {
        // The first start makes no such call, because a new GameManagerMain runs the step from its
        // Start hook.
        game->StartStep();
    }
    Engine::SceneManager::LoadSceneAsync(2);
    isStart = true;
}

}  // namespace Corvane
