#pragma once
// The game singleton: it keeps the player's team, loads the config tables at each game start and
// then hands over to the scripts: `XGame.UINotice` with the server notice, or `XGame.UILaunch`.
// Main thread.
#include <memory>
#include <string>

#include "battle/Team.h"
#include "framework/config/ConfigStatus.h"
#include "framework/core/Singleton.h"
#include "framework/startup/ProgressConfigSource.h"

namespace Corvane {

class GameManagerMain : public Singleton<GameManagerMain> {
public:
    // The notice the scripts get when the login failed and the server sent none.
    static constexpr const char* kDefaultNotice = R"({"code":0,"data":{ "id":0,"type":1,"title":"","body":""} })";

    void Initialise() override;
    void OnDestroy() override;
    // The engine's start hook: the start step, once, when the singleton is new.
    void Start() override;

    // Loads the config tables (their completion runs OnLoadEnd), then registers the team.
    void StartStep();
    // The hand-over: the battle constants, then by the login state and the notice, UINotice or
    // UILaunch.
    void OnLoadEnd();
    void Exit() {}

    std::unique_ptr<Team> _team;

private:
    void OnConfigLoaded(const ConfigStatus& status);
    ProgressConfigSource configSource;  // the tables from the bundle store, each load reported
};

}  // namespace Corvane
