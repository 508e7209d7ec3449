/*
 * Walks a role toward its locked target and lets AfterWalk choose between attacking, walking on
 * and standing.
 */
#include "battle/roles/RoleMove.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleMove::OnEnter() { player->OnMove(); }

void RoleMove::Step(LFloat frameTime) {
    HeroPlayer& role = *player;
    const CombatRolePtr target = role.lockTarget;
    // A target that can no longer be selected ends the walk before another step is taken.
    if (!target || !target->CanSelect()) {
        role.SetPlayerState(ActionType::Idle, false);
        return;
    }
    role.Run(frameTime);
    AfterWalk(*target, ActionType::Idle);
}

}  // namespace Corvane
