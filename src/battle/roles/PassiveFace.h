#pragma once
// The passives' seam as a role answers it. The role keeps its time on the field as a plain field
// of the same name, so that read of the seam is answered here through a differently named
// operation.
#include "battle/skills/IPassiveRole.h"

namespace Corvane {

class PassiveFace : public IPassiveRole {
public:
    LFloat TimeCount() const final { return FieldTime(); }

protected:
    virtual LFloat FieldTime() const = 0;
};

}  // namespace Corvane
