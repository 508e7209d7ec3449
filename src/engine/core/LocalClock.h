#pragma once
// The device's local wall clock: the UTC clock (UtcClock, injectable) shifted by the zone's offset.
// The offset is the current world's when one was given (fixed in test worlds), else the host
// zone's at that moment (daylight saving included).
#include <cstdint>
#include <optional>

namespace Engine {

class LocalClock {
public:
    // Milliseconds since 1970-01-01 00:00 in local time (the UTC count plus the offset).
    static int64_t NowMilliseconds();
    static int32_t ZoneOffsetSeconds();
    // Replaces the current world's offset; empty restores the host zone.
    static void SetZoneOffsetSeconds(std::optional<int32_t> seconds);
    // The host zone's offset at a UTC instant, in seconds; 0 when the host cannot tell.
    static int32_t HostZoneOffsetSeconds(int64_t utcMilliseconds);
};

}  // namespace Engine
