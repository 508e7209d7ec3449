/*
 * Two components whose Start makes every start-up binding before handing control to the facade's
 * StartUp.
 */
#include "framework/startup/Main.h"

#include "engine/core/GameObject.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/StartUpServices.h"
#include "framework/startup/StartUpWiring.h"

namespace Corvane {

void Main::Start() {
    StartUpWiring::BindAll();
    AppFacade::Instance().StartUp();
}

void _lunch::Start() {
    StartUpServices::Game().RegisterSingleton("XUIManager");
    GameSceneManager::Register();
    StartUpWiring::BindAll();
    AppFacade::Instance().StartUp();
    GamePoolManager::Register();
    // BindPool looks up the pool manager's instance and returns when there is none, so it comes
    // after Register.
    StartUpWiring::BindPool();
    Engine::Object::DontDestroyOnLoad(gameObject());
}

}  // namespace Corvane
