#pragma once
// A real role as the moves code's mover: its actor, walking speed, facing, move driver, own
// timer, locked target and march fields, with the battle's field clamp and generator.
#include "battle/moves/IMover.h"

namespace Corvane {

class HeroPlayer;

class RoleMover : public IMover {
public:
    // role outlives the mover (one is made for each step that moves the role).
    explicit RoleMover(HeroPlayer& role) : role_(role) {}

    ActorObject& Actor() override;
    LFloat MoveSpeed() const override;
    void LookAtDir(const LVector3& dir) override;
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) override;
    void DelayCall(LFloat delay, std::function<void()> call) override;
    const ActorObject* LockTarget() const override;
    bool MoveToBattle() const override;
    LVector3 DestPoint() const override;
    LVector3 ShiftDir() const override;
    void EndMarch() override;
    LVector3 CheckRolePoint(const LVector3& point) override;
    int32_t Random() override;

private:
    HeroPlayer& role_;
};

}  // namespace Corvane
