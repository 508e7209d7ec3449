#pragma once
// The combat seam as a role answers it. The role keeps its id, formation slot and combat power
// as plain fields of the same names, so the three reads of the seam are answered here through
// differently named operations.
#include <cstdint>

#include "battle/combat/ITurnRole.h"

namespace Corvane {

class CombatFace : public ITurnRole {
public:
    int64_t Id() const final { return RoleId(); }
    int32_t Index() const final { return SlotIndex(); }
    int32_t Combat() const final { return CombatPower(); }

protected:
    virtual int64_t RoleId() const = 0;
    virtual int32_t SlotIndex() const = 0;
    virtual int32_t CombatPower() const = 0;
};

}  // namespace Corvane
