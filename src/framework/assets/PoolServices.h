#pragma once
// What the object pool reads from parts built later: whether the Home scene state is current
// and how long the current state has run (filled by the scene states). Unset members answer
// "not home" and 0 s; an unset clean-up is UtilLua.ClearMemory.
#include <cstdint>
#include <functional>

namespace Corvane {

struct PoolServices {
    std::function<bool()> isHome;
    std::function<float()> stateTimeCount;  // seconds the current scene state has been active
    std::function<void()> clearMemory;
};

}  // namespace Corvane
