#pragma once
// The fixed-point move driver of one actor. Only the part the roles use is here: a move of
// duration 0 that puts the actor at its end point at once, and Reset. Timed moves are stepped by
// the moves code, which extends this class.
#include <functional>

#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class ActorObject;

class BattleTween {
public:
    // owner: the actor this driver moves; it owns the driver, so it outlives it.
    explicit BattleTween(ActorObject* owner) : owner_(owner) {}

    // Moves the owner to position over duration. A duration of 0 or less moves it at once
    // (through the owner's position setter) and then runs onComplete, if any.
    void DOMove(const LVector3& position, LFloat duration, std::function<void()> onComplete = nullptr);
    // Drops a pending move.
    void Reset();

    ActorObject* Owner() const { return owner_; }
    bool IsMoving() const { return moving_; }

private:
    ActorObject* owner_;
    bool moving_ = false;
    LVector3 target_;
    LFloat duration_;
    std::function<void()> onComplete_;
};

}  // namespace Corvane
