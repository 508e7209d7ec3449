/*
 * Raises the move event when a pet starts firing; its step is the empty inherited one.
 */
#include "battle/roles/PetAtk.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void PetAtk::OnEnter() { player->OnMove(); }

}  // namespace Corvane
