#pragma once
// The move driver of one actor: the moves code's driver (Moves::BattleTween), stepped by the
// role's frame; a move of duration 0 puts the actor on its end point and completes at once.
#include "battle/moves/BattleTween.h"
#include "battle/moves/TweenType.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class ActorObject;

class BattleTween {
public:
    // owner: the actor this driver moves; it owns the driver, so it outlives it.
    explicit BattleTween(ActorObject* owner) : owner_(owner), move_(owner) {}

    // A straight move of the owner to position over duration, by the same rules as every move:
    // ignored while one runs or while the owner is shifted; a duration of 0 puts it on position
    // at once and completes (shift flag cleared, TWEEN_COMPLETE).
    void DOMove(const LVector3& position, LFloat duration);
    // A timed move of the given shape (the moves code's rules: ignored while one runs or while the
    // actor is shifted).
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch);
    void Update(LFloat frameTime) { move_.Update(frameTime); }
    // Drops a pending move.
    void Reset();

    ActorObject* Owner() const { return owner_; }
    bool IsMoving() const { return !move_.MoveEnd(); }

private:
    ActorObject* owner_;
    Moves::BattleTween move_;
};

}  // namespace Corvane
