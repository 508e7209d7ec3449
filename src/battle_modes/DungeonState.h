#pragma once
// Whether a dungeon mode is open and when it ends, as the server reports it.
#include <cstdint>

namespace Corvane {

struct DungeonState {
    int32_t type = 0;  // the mode's type number
    bool openState = false;
    int32_t startTime = 0;  // Unix time, seconds
    int32_t endTime = 0;    // Unix time, seconds
    int32_t leftTime = 0;   // seconds
};

}  // namespace Corvane
