#pragma once
// One recorded big-skill cast: which hero, at which battle clock value.
#include <cstdint>

#include "math/LFloat.h"

namespace Corvane {

struct OperationInfo {
    int64_t heroUid = 0;
    LFloat time;  // the battle clock (time left in the round) at the cast; raw milliseconds
};

}  // namespace Corvane
