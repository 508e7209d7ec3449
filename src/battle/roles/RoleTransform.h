#pragma once
// Transformed: the effect that transformed the role ends the state.
#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleTransform : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Transform; }
};

}  // namespace Corvane
