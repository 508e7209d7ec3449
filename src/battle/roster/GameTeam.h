#pragma once
// Where the battle side finds the player's team that the game manager keeps (its roster). The
// start-up wiring binds it; unbound, readers see no team and say so. Not owned: the game manager
// lives for the run. Main thread.
namespace Corvane {

class Team;

class GameTeam {
public:
    static Team* Get();
    static void Bind(Team* team);
};

}  // namespace Corvane
