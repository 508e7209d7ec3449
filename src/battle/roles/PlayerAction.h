#pragma once
// Base of the action states. A role owns one instance of each state its kind supports and
// switches between them with SetPlayerState; the current state is stepped once per logic frame
// with the role's frame time. Enter stores the role and restarts TimeCount, Update counts time
// before the class's own step.
#include <memory>

#include "battle/roles/ActionType.h"
#include "math/LFloat.h"

namespace Corvane {

class HeroPlayer;
class ICombatRole;
class SkillEffect;

class PlayerAction {
public:
    virtual ~PlayerAction() = default;

    LFloat TimeCount;  // time spent in the state since the last Enter

    virtual ActionType Name() const { return ActionType::None; }
    // Stores the role and restarts the time count, then runs the class's entry step.
    virtual void Enter(HeroPlayer& role);
    // Counts the frame's time, then runs the class's step.
    virtual void Update(LFloat frameTime);
    virtual void Exit(ActionType) {}
    virtual void EnableThis() {}
    virtual void DisableThis() {}
    virtual void SetEffect(const std::shared_ptr<SkillEffect>&) {}

protected:
    virtual void OnEnter() {}
    virtual void Step(LFloat) {}
    // The end of a walk step toward target: with a current skill group, Atk once the target is in
    // its reach (else stay); without one, stay while more than 1.0 from the owner, else `home`.
    void AfterWalk(const ICombatRole& target, ActionType home);

    HeroPlayer* player = nullptr;  // the role owning this state (set by Enter)
};

}  // namespace Corvane
