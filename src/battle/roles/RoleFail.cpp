/*
 * Raises the death event once on entry; the inherited step does nothing.
 */
#include "battle/roles/RoleFail.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void RoleFail::OnEnter() { player->OnDie(); }

}  // namespace Corvane
