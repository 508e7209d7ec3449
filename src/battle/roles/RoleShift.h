#pragma once
// Marching in to the battle position.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleShift : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Shift; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
