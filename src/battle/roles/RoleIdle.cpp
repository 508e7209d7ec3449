/*
 * Polls Attack every step, a call that both tries the attack and reports whether it began.
 */
#include "battle/roles/RoleIdle.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleIdle::OnEnter() { player->OnIdle(); }

void RoleIdle::Step(LFloat) {
    if (player->Attack()) player->SetPlayerState(ActionType::Atk, false);
}

}  // namespace Corvane
