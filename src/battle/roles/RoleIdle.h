#pragma once
// Standing: each step tries to start an attack and switches to Atk when one starts.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleIdle : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Idle; }

protected:
    void OnEnter() override;
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
