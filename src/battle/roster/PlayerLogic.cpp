/*
 * Finds a hero by id, either in the merged roster of the bound team or in the formation's slots.
 * Both look-ups scan in order and stop at the first match; an unbound source is logged, while an
 * absent hero is not.
 */
#include "battle/roster/PlayerLogic.h"

#include <string>

#include "battle/BattleLog.h"
#include "battle/Team.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roster/GameTeam.h"
#include "battle/roster/IArrayArmyCores.h"

namespace Corvane {

std::shared_ptr<HeroPlayer> PlayerLogic::GetHeroPlayer(int64_t id) const {
    Team* team = GameTeam::Get();
    if (team == nullptr) {
        BattleLog::Error("PlayerLogic: no player team to look up hero " + std::to_string(id));
        return nullptr;
    }
    for (const auto& hero : team->user.players)
        if (hero && hero->Id == id) return hero;
    return nullptr;
}

int32_t PlayerLogic::IsUpArray(int64_t id) const {
    const IArrayArmyCores* cores = IArrayArmyCores::Get();
    if (cores == nullptr) {
        BattleLog::Error("PlayerLogic: no formation cores to look up hero " + std::to_string(id));
        return -1;
    }
    for (int32_t t = 0; t < IArrayArmyCores::TeamCount; ++t) {
        const int32_t slots = cores->SlotCount(t);
        for (int32_t s = 0; s < slots; ++s) {
            const std::shared_ptr<HeroPlayer> hero = cores->SlotPlayer(t, s);
            // A hero in slot 4 of team 1 gives 1, the team and not the slot; empty slots are null
            // and skipped.
            if (hero && hero->Id == id) return t;
        }
    }
    return -1;
}

}  // namespace Corvane
