/*
 * Raises the knock-down event on entry, then polls the role's mark each step to know when to stand
 * up.
 */
#include "battle/roles/RoleFalldown.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleFalldown::OnEnter() { player->OnFalldown(); }

void RoleFalldown::Step(LFloat) {
    if (!player->CheckState(RoleStateType::Falldown)) player->SetPlayerState(ActionType::Idle, false);
}

}  // namespace Corvane
