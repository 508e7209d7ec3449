#pragma once
// The move driver of one actor: a placement of duration 0 puts the actor at its end point at once;
// every timed move is the moves code's driver (Moves::BattleTween), stepped by the role's frame.
#include <functional>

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

    // Moves the owner to position over duration. A duration of 0 or less moves it at once
    // (through the owner's position setter) and then runs onComplete, if any.
    void DOMove(const LVector3& position, LFloat duration, std::function<void()> onComplete = nullptr);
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
