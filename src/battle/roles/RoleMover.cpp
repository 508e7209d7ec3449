/*
 * Adapts a role to the interface the movement code works on: reads come from the role, and moves,
 * delays and facing changes go back to it. The role rules make a new one for each call, so lasting
 * march data stays in the role.
 */
#include "battle/roles/RoleMover.h"

#include "battle/combat/ICombatBattle.h"
#include "battle/roles/HeroPlayer.h"

namespace Corvane {

ActorObject& RoleMover::Actor() { return role_; }
LFloat RoleMover::MoveSpeed() const { return role_.MoveSpeed(); }
void RoleMover::LookAtDir(const LVector3& dir) {
    // Only x counts: a direction with x of 0 leaves the facing as it was.
    if (dir.x() > LFloat::zero)
        role_.set_forward(LVector3::right);
    else if (dir.x() < LFloat::zero)
        role_.set_forward(LVector3::left);
}
void RoleMover::DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) {
    role_.tween.DOMove(type, end, duration, arch);
}
void RoleMover::DelayCall(LFloat delay, std::function<void()> call) {
    role_.RoleDelayCall(delay, std::move(call));
}
const ActorObject* RoleMover::LockTarget() const {
    const auto& target = role_.LockTarget();
    return target ? target->AsActor() : nullptr;
}
bool RoleMover::MoveToBattle() const { return role_.MoveToBattle; }
LVector3 RoleMover::DestPoint() const { return role_.destPoint; }
LVector3 RoleMover::ShiftDir() const { return role_.shiftDir; }
void RoleMover::EndMarch() {
    // The flags change before the state switch and the event, so listeners of MOVE_DEST find the
    // march already marked as over.
    role_.MoveToBattle = false;
    role_.SetIsToDest(true);
    role_.SetPlayerState(ActionType::Idle, false);
    role_.DispatchEvent(B_EventType::MOVE_DEST);
}
LVector3 RoleMover::CheckRolePoint(const LVector3& point) { return role_.CheckRolePoint(point); }
int32_t RoleMover::Random() { return BattleRandom(role_.Battle(), "Move"); }

}  // namespace Corvane
