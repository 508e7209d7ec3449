#pragma once
// What the object pool reads from parts built later: whether the Home scene state is current
// and how long the current state has run (filled by the scene states), the memory clean-up,
// and the clock of its use times. Unset members answer "not home", 0 s, nothing, and the
// UTC clock.
#include <cstdint>
#include <functional>

namespace Corvane {

struct PoolServices {
    std::function<bool()> isHome;
    std::function<float()> stateTimeCount;  // seconds the current scene state has been active
    std::function<void()> clearMemory;
    std::function<int64_t()> now;  // UTC milliseconds
};

}  // namespace Corvane
