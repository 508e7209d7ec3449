#pragma once
// A pet walking toward its target, or back to its owner.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class PetMove : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Move; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
