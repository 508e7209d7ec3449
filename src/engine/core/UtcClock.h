#pragma once
// The wall clock, injectable: the current world's clock function when one was given, else the
// system clock. Frame timing never uses it (see Time).
#include <cstdint>
#include <functional>

namespace Engine {

class UtcClock {
public:
    using Source = std::function<int64_t()>;  // milliseconds since 1970-01-01 00:00 UTC

    static int64_t NowMilliseconds();
    // Replaces the current world's clock; an empty source restores the system clock.
    static void Set(Source source);
    static int64_t SystemNowMilliseconds();
};

}  // namespace Engine
