#pragma once
// Common base of the controllers of one battle: stepped once per logic frame by their GameCtrl.
#include "math/LFloat.h"

namespace Corvane {

class GameCtrl;

class IBaseCtrl {
public:
    virtual ~IBaseCtrl() = default;

    GameCtrl* Ctrl = nullptr;  // the owning battle; not owned

    virtual void Update(LFloat dt) = 0;
    virtual void LateUpdate() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Corvane
