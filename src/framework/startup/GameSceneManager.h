#pragma once
// The program's coarse state: one of the scene states "Launch", "Login", "Home", "Battle".
// A change runs the old state's exit work and the new state's enter work; the per-frame hook
// steps the current state. Main thread.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/CallBack.h"
#include "framework/core/Singleton.h"
#include "framework/startup/GameScene.h"

namespace Corvane {

class GameSceneManager : public Singleton<GameSceneManager> {
public:
    // Registers "Launch", "Login", "Home", "Battle", in this order.
    void Initialise() override;
    void Update() override;

    // Changes the state. A name that is not registered throws std::invalid_argument before
    // anything changes (no exit runs, the stored callback stays). Otherwise: the current state's
    // exit (then, from "Home" to "Login", the battle map is cleared); `callback` is stored (also
    // when empty); the new state is entered. The current state's own name runs exit and enter
    // again.
    void SetScene(const std::string& sceneName, CallBack callback);
    // Runs the stored callback when there is one (the login scene has loaded).
    void Operation_completed();
    // The state registered under the name, or null.
    GameScene* CreateState(std::string_view sceneName);
    void SetBattlemanagerGo() {}

    // Registration order: name -> state.
    std::vector<std::pair<std::string, std::unique_ptr<GameScene>>> mapList;
    GameScene* Scene = nullptr;
    bool IsHome = false;
    CallBack OperationCompleted;
};

}  // namespace Corvane
