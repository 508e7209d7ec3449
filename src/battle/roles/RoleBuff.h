#pragma once
// Held by a buff effect: the role keeps attacking; leaving the state ends the effect that put
// it there (marked for delayed destruction).
#include <memory>

#include "battle/roles/PlayerAction.h"

namespace Corvane {

class RoleBuff : public PlayerAction {
public:
    ActionType Name() const override { return ActionType::Buff; }
    void Exit(ActionType nextType) override;
    void SetEffect(const std::shared_ptr<SkillEffect>& value) override { effect = value; }

    std::shared_ptr<SkillEffect> effect;  // the effect holding the role in this state

protected:
    void Step(LFloat frameTime) override;
};

}  // namespace Corvane
