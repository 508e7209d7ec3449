#pragma once
// Knocked down: lasts while the role holds the Falldown mark, then back to Idle.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleFalldown : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Falldown; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
