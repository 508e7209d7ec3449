/*
 * Gives the action states their shared entry, time count and end-of-walk decision.
 */
#include "battle/roles/PlayerAction.h"

#include "battle/roles/HeroPlayer.h"

namespace Corvane {

void PlayerAction::Enter(HeroPlayer& role) {
    player = &role;
    TimeCount = LFloat();
    OnEnter();
}

void PlayerAction::Update(LFloat frameTime) {
    TimeCount += frameTime;
    if (player) Step(frameTime);
}

void PlayerAction::AfterWalk(const ICombatRole& target, ActionType home) {
    HeroPlayer& role = *player;
    if (role.currUseSkill) {
        // Both sides are squared: with a Distance of 9, a target 2.0 away gives 4 and the role
        // attacks, while one 4.0 away gives 16 and it walks on.
        if (LVector3::SqrMagnitude(target.Position() - role.get_position()) <=
            role.currUseSkill->Distance)
            role.SetPlayerState(ActionType::Atk, false);
        return;
    }
    const std::shared_ptr<HeroPlayer> owner = role.Parent();
    // A role without an owner skips this wait and takes the home state at once.
    if (owner && LVector3::SqrMagnitude(owner->get_position() - role.get_position()) > LFloat(1)) return;
    role.SetPlayerState(home, false);
}

}  // namespace Corvane
