/*
 * Owns one object of each scene state and moves the program between them by name. SetScene finds
 * the target first, then exits the old state, stores the callback and enters the new state;
 * Operation_completed later runs that callback when the login scene reports its load.
 */
#include "framework/startup/GameSceneManager.h"

#include <stdexcept>

#include "framework/startup/StartUpServices.h"

namespace Corvane {

void GameSceneManager::Initialise() {
    mapList.clear();
    mapList.emplace_back("Launch", std::make_unique<LaunchScene>());
    mapList.emplace_back("Login", std::make_unique<LoginScene>());
    mapList.emplace_back("Home", std::make_unique<HomeScene>());
    mapList.emplace_back("Battle", std::make_unique<BattleScene>());
}

void GameSceneManager::Update() {
    if (Scene != nullptr) Scene->Update();
}

GameScene* GameSceneManager::CreateState(std::string_view sceneName) {
    for (auto& [name, state] : mapList)
        if (name == sceneName) return state.get();
    return nullptr;
}

void GameSceneManager::SetScene(const std::string& sceneName, CallBack callback) {
    GameScene* next = CreateState(sceneName);
    if (next == nullptr) throw std::invalid_argument("GameSceneManager: no scene state named \"" + sceneName + "\"");
    if (Scene != nullptr) {
        const bool homeToLogin = Scene->Name() == "Home" && sceneName == "Login";
        Scene->Eixt();
        if (homeToLogin) StartUpServices::Scene().BattleMapClear();
    }
    // Stored before Enter, because entering Login starts the load whose completion runs this
    // callback.
    OperationCompleted = std::move(callback);
    Scene = next;
    Scene->Enter(this);
}

void GameSceneManager::Operation_completed() {
    if (OperationCompleted) {
        // Runs a copy, since a nested SetScene would replace `OperationCompleted` while it is
        // executing. The stored one is not cleared.
        CallBack run = OperationCompleted;  // the callback may change the state again
        run();
    }
}

}  // namespace Corvane
