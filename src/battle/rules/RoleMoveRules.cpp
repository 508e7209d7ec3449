#include "battle/rules/RoleMoveRules.h"

#include "battle/combat/CombatTurn.h"
#include "battle/roles/HeroPlayer.h"

namespace Corvane {

namespace {

LVector3 Flat(LVector3 v) {
    v._y = 0;
    return v;
}

}  // namespace

void RoleMoveRules::Bind() { IRoleRules::Bind(std::make_shared<const RoleMoveRules>()); }

void RoleMoveRules::Run(HeroPlayer& role, LFloat frameTime) const {
    const CombatRolePtr target = role.LockTarget();
    if (!target) return;
    const LVector3 dir = (Flat(target->Position()) - Flat(role.get_position())).normalized();
    CombatTurn::LookAtDir(role, dir);
    // The move state decides when the reach is enough; the walk itself never stops at the target.
    role.set_position(role.get_position() + dir * role.MoveSpeed() * frameTime);
}

void RoleMoveRules::Shift(HeroPlayer& role, LFloat frameTime) const {
    if (!role.MoveToBattle) return;
    CombatTurn::LookAtDir(role, role.shiftDir);
    role.set_position(role.get_position() + role.shiftDir * role.MoveSpeed() * frameTime);
    // Past its place the role stays where the last step put it.
    if (LVector3::Dot(role.destPoint - role.get_position(), role.shiftDir) < LFloat()) {
        role.MoveToBattle = false;
        role.SetIsToDest(true);
        role.SetPlayerState(ActionType::Idle);
        role.DispatchEvent(B_EventType::MOVE_DEST);
    }
}

}  // namespace Corvane
