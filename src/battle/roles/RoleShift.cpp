/*
 * Passes entry and each frame of the march on to the player.
 */
#include "battle/roles/RoleShift.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleShift::OnEnter() { player->OnMove(); }

void RoleShift::Step(LFloat frameTime) { player->Shift(frameTime); }

}  // namespace Corvane
