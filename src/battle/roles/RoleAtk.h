#pragma once
// Casting: each step runs the attack step. Leaving for anything but Move or Buff stops the cast.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleAtk : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Atk; }
    void Exit(ActionType nextType) override;

protected:
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
