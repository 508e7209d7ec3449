#pragma once
// The roster of the player's heroes as battle roles, held by the player's Team. Only its lists
// are declared here; the roster operations come with the roster code.
#include <memory>
#include <vector>

namespace Corvane {

class HeroPlayer;

class UserSystem {
public:
    using RoleList = std::vector<std::shared_ptr<HeroPlayer>>;

    UserSystem();
    virtual ~UserSystem();

    int totalCombat = 0;       // combat power of the own heroes, as of the last update
    RoleList players;          // merged roster: own, lent, temporary, formation heroes
    RoleList basePlayers;      // the player's own heroes
    RoleList tempPlayers;      // temporary heroes (a dungeon's)
    RoleList leasePlayers;     // lent heroes
    RoleList arrayArmyPlayer;  // heroes created for a formation
};

}  // namespace Corvane
