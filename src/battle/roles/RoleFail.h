#pragma once
// Dead: entering raises the death event; a dead role leaves only through a re-initialisation.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleFail : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Fail; }

protected:
    void OnEnter() override;
};

}  // namespace Corvane
