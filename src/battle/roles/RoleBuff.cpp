#include "battle/roles/RoleBuff.h"

#include "battle/roles/HeroPlayer.h"
#include "battle/roles/IRoleRules.h"

namespace Corvane {

void RoleBuff::Step(LFloat) { player->Attack(); }

void RoleBuff::Exit(ActionType) {
    if (effect) IRoleRules::Get().MarkDelayDestroy(*effect);
}

}  // namespace Corvane
