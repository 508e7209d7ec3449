#pragma once
// The role rules the battle binds: walking toward the locked target and marching in to the
// battle place, on top of the defaults of the roles.
#include "battle/roles/IRoleRules.h"

namespace Corvane {

class RoleMoveRules : public IRoleRules {
public:
    // Binds these rules for every role (idempotent).
    static void Bind();

    void Run(HeroPlayer& role, LFloat frameTime) const override;
    void Shift(HeroPlayer& role, LFloat frameTime) const override;
};

}  // namespace Corvane
