#pragma once
// Two look-ups over the player's roster (the game manager's team) and the formation's attacker
// cores. Nothing creates one yet.
#include <cstdint>
#include <memory>

#include "battle/roster/LogicBase.h"

namespace Corvane {

class HeroPlayer;

class PlayerLogic : public LogicBase {
public:
    PlayerLogic() = default;

    void Register() override {}
    void Update() override {}
    void Dispose() override {}

    // The first hero of the team's merged roster with that id; null when none (or no team).
    std::shared_ptr<HeroPlayer> GetHeroPlayer(int64_t id) const;
    // The first team 0, 1, 2 whose attacker core holds a hero with that id in one of its slots;
    // -1 when none (or no cores bound).
    int32_t IsUpArray(int64_t id) const;
};

}  // namespace Corvane
