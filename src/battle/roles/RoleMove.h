#pragma once
// Walking toward the locked target until it is in reach of the current skill group.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleMove : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Move; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
