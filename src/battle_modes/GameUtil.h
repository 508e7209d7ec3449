#pragma once
// The interface side's utility, as far as the dungeon modes use it: the wall clock in whole
// seconds. It reads the engine's injectable clock, so tests set the time they need.
#include <cstdint>

namespace Corvane {

class GameUtil {
public:
    // Seconds since 1970-01-01 00:00 UTC, the fraction truncated.
    static int64_t GetTime();
};

}  // namespace Corvane
