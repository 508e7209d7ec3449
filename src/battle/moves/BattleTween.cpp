/*
 * Steps an actor along a straight or arched path by frame time. DOMove derives the direction,
 * speed and parabola once; Update then advances a point along the straight line and adds the arch
 * to it, and Complete snaps the actor to the end. The actor's isShift flag is held from the start
 * of a timed move until it completes.
 */
#include "battle/moves/BattleTween.h"

#include <any>

#include "battle/roles/ActorObject.h"
#include "math/LMath.h"

namespace Corvane::Moves {

BattleTween::BattleTween(ActorObject* actor, TweenType type, const LVector3& end, LFloat duration,
                         LFloat arch)
    : Target(actor) {
    DOMove(type, end, duration, arch);
}

void BattleTween::DOMove(TweenType type, const LVector3& end, LFloat duration_, LFloat arch) {
    if (!moveEnd || Target->isShift) return;
    endValue = end;
    // Caught before the division by duration below; the actor lands on the end point within this
    // call.
    if (duration_._val == 0) {
        Complete();
        return;
    }
    Target->isShift = true;
    Type = type;
    startValue = Target->get_position();
    duration = duration_;
    moveDir = end - startValue;
    switch (type) {
        case TweenType::UpParabola:
            jumpDir = LVector3::up;
            break;
        case TweenType::LeftParabola:
            jumpDir = LVector3::Cross(moveDir, LVector3::up).normalized();
            break;
        case TweenType::RightParabola:
            jumpDir = LVector3::Cross(moveDir, LVector3::down).normalized();
            break;
        default:
            jumpDir = LVector3::zero;
            break;
    }
    sqrLen = LVector3::SqrMagnitude(moveDir);
    baseLen = LMath::Sqrt(sqrLen);
    speed = baseLen / duration;
    moveDir = moveDir.normalized();
    if (arch._val <= 0) arch = LFloat(true, baseLen._val / 2);
    c = arch;
    // Makes the height 0 at both ends and c in the middle: for length 10 and c = 5, a is -20 / 100
    // = -0.2, and x = -5 gives -0.2 * 25 + 5 = 0.
    a = sqrLen._val > 0 ? LFloat(true, Wrap::Mul(-4, c._val)) / sqrLen : LFloat::zero;
    timeCount = LFloat::zero;
    moveEnd = false;
}

void BattleTween::Update(LFloat frameTime) {
    if (moveEnd) return;
    timeCount += frameTime;
    x = speed * timeCount - LFloat(true, baseLen._val / 2);
    y = (a * x) * x + c;
    startValue = startValue + (moveDir * speed) * frameTime;
    Target->set_position(startValue + jumpDir * y);
    if (timeCount >= duration) Complete();
}

void BattleTween::Complete() {
    Target->set_position(endValue);
    // After a timed move moveEnd is still false here, so a DOMove called on this driver from the
    // action is ignored.
    if (action_) action_();
    moveEnd = true;
    Target->isShift = false;
    Target->DispatchEvent(B_EventType::TWEEN_COMPLETE);
}

void BattleTween::Reset() {
    moveEnd = true;
    action_ = nullptr;
}

}  // namespace Corvane::Moves
