#pragma once
// A pet keeping close to its owner: put back beside a far owner at once, walking when a little behind.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class PetFollow : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Follow; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
