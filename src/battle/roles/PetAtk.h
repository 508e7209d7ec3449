#pragma once
// A pet firing for its owner: the owner's attack drives it; entering raises the move event.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class PetAtk : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Atk; }

protected:
    void OnEnter() override;
};

}  // namespace Corvane
