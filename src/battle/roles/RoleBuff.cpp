/*
 * Keeps the attack step running and, on exit, ends the holding effect if one was set.
 */
#include "battle/roles/RoleBuff.h"

#include "battle/roles/HeroPlayer.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane {

void RoleBuff::Step(LFloat) { player->Attack(); }

void RoleBuff::Exit(ActionType) {
    if (effect) effect->DelayDestroy(true);
}

}  // namespace Corvane
