#pragma once
// Paths of a timed move: a straight line, or a parabola bulging up, left or right of it.
#include <cstdint>

namespace Corvane {

enum class TweenType : int32_t {
    Straight = 0,
    UpParabola = 1,
    LeftParabola = 2,
    RightParabola = 3,
};

}  // namespace Corvane
