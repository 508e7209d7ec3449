/*
 * Runs the role's attack step every frame and decides on exit whether the cast stops.
 */
#include "battle/roles/RoleAtk.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleAtk::Step(LFloat) { player->Attack(); }

void RoleAtk::Exit(ActionType nextType) {
    // The player check covers an Exit before any Enter, when the pointer is still null.
    if (nextType != ActionType::Move && nextType != ActionType::Buff && player) player->StopAttack();
}

}  // namespace Corvane
