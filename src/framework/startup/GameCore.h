#pragma once
// The start-up singleton: it brings up the asset core and the framework facade, waits for the
// scripts to have started ("game_luastarted"), then starts the game: the UI root, the singletons
// of the game, engine scene 2, and the scripts' `XGame.OnInitOK`. Main thread.
#include "framework/core/EventParam.h"
#include "framework/core/Singleton.h"

namespace Corvane {

class GameCore : public Singleton<GameCore> {
public:
    // The asset core's load modes, the subscription to "game_luastarted", and "StartUp" (the
    // seven framework managers), after the bindings every library gives the start-up.
    void Initialise() override;
    void OnDestroy() override;

    // The scripts have started: UI root "uiroot_main", "EventDispatcherHelper" loaded anew, the
    // game start, `XGame.OnInitOK(debug)`, then INIT_LUA. `param` is not read.
    void On_LuaStarted(EventParam* param);
    // First start: registers the game's singletons, in order (those that exist are left as they
    // are). Later starts: runs the start step of GameManagerMain again. Both: loads engine scene 2.
    void GameStart();

    bool isStart = false;
};

}  // namespace Corvane
