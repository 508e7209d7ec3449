/*
 * Walks a pet while it has a locked target, and falls back to Follow without one.
 */
#include "battle/roles/PetMove.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void PetMove::OnEnter() { player->OnMove(); }

void PetMove::Step(LFloat frameTime) {
    HeroPlayer& pet = *player;
    // AfterWalk measures against the target read here, even if Run changes the lock.
    const CombatRolePtr target = pet.lockTarget;
    if (!target) {
        pet.SetPlayerState(ActionType::Follow, false);
        return;
    }
    pet.Run(frameTime);
    AfterWalk(*target, ActionType::Follow);
}

}  // namespace Corvane
