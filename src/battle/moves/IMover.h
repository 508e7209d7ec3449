#pragma once
// What forced movement and marching need of the moving role and its battle: its placement (the
// actor), its walking speed and facing, its own timed move driver and timer, the march fields,
// and the battle's field clamp and generator. The role binds it; tests give a double.
#include <cstdint>
#include <functional>

#include "battle/moves/TweenType.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class ActorObject;

class IMover {
public:
    virtual ~IMover() = default;

    virtual ActorObject& Actor() = 0;  // position, axes and shift flag of the role
    virtual LFloat MoveSpeed() const = 0;
    // Faces left or right by the direction's x; a zero direction keeps the facing.
    virtual void LookAtDir(const LVector3& dir) = 0;
    // The role's timed move driver (ignored while a move runs or the role is shifted).
    virtual void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) = 0;
    // A delayed call on the role's own timer.
    virtual void DelayCall(LFloat delay, std::function<void()> call) = 0;
    // The role locked as its attack target, or null.
    virtual const ActorObject* LockTarget() const = 0;

    // The march in to the battle place.
    virtual bool MoveToBattle() const = 0;
    virtual LVector3 DestPoint() const = 0;
    virtual LVector3 ShiftDir() const = 0;
    // The place is passed: march over, at the place, ReadyBattle, Idle, MOVE_DEST.
    virtual void EndMarch() = 0;

    // The battle: a point kept on the field, and one draw of its generator (0..9999).
    virtual LVector3 CheckRolePoint(const LVector3& point) = 0;
    virtual int32_t Random() = 0;
};

}  // namespace Corvane
