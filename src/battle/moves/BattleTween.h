#pragma once
// The fixed-point move driver of one actor: from where it stands to an end point over a fixed
// duration, straight or on a parabola (y = a x x + c over the path's middle). Stepped by its
// owner's frame time; the completion puts the actor exactly on the end point and raises
// TWEEN_COMPLETE on the actor. Lives in Moves until the role's own driver forwards here.
#include <functional>

#include "battle/moves/TweenType.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {
class ActorObject;
}

namespace Corvane::Moves {

class BattleTween {
public:
    // actor: the actor moved; it outlives the driver. Idle, every number 0.
    explicit BattleTween(ActorObject* actor) : Target(actor) {}
    // Starts a move at once; nothing in the battle builds a driver this way.
    BattleTween(ActorObject* actor, TweenType type, const LVector3& end, LFloat duration, LFloat arch);

    // Ignored while a move runs or while the actor is already being shifted. arch <= 0 means half
    // the path length.
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch);
    void Update(LFloat frameTime);
    // Actor on the end point, the action (kept set), idle, shift flag cleared, TWEEN_COMPLETE.
    void Complete();
    void OnComplete(std::function<void()> action) { action_ = std::move(action); }
    // Stops silently: no position change, no event, the actor's shift flag untouched.
    void Reset();

    bool MoveEnd() const { return moveEnd; }

    TweenType Type = TweenType::Straight;
    ActorObject* Target;

private:
    std::function<void()> action_;
    LVector3 startValue;
    LVector3 endValue;
    LFloat duration;
    LVector3 moveDir;
    LVector3 jumpDir;
    LFloat speed;
    LFloat x;
    LFloat y;
    LFloat a, c;
    LFloat sqrLen;
    LFloat timeCount;
    LFloat baseLen;
    bool moveEnd = true;
};

}  // namespace Corvane::Moves
