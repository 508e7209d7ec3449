#pragma once
// What a role reads from the role registry of its battle: the three id maps the target pools
// walk. The registry controller answers it alongside IRoleCtrl.
#include "battle/combat/ICombatRole.h"

namespace Corvane {

class ICombatRegistry {
public:
    virtual ~ICombatRegistry() = default;
    virtual const CombatRoleMaps* CombatMaps() const = 0;
};

}  // namespace Corvane
