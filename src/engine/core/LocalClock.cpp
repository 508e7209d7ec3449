/*
 * Shifts UTC time by a zone offset, taken from the current world's platform settings when set
 * there and from the host's time zone otherwise.
 */
#include "engine/core/LocalClock.h"

#include <ctime>

#include "engine/core/UtcClock.h"
#include "engine/core/World.h"

namespace Engine {

int32_t LocalClock::HostZoneOffsetSeconds(int64_t utcMilliseconds) {
    // Floor division: an instant before 1970 still names the second it lies in.
    int64_t seconds = utcMilliseconds / 1000;
    // Integer division rounds towards zero: -1500 / 1000 gives -1 with remainder -500, and the
    // step down makes it -2.
    if (utcMilliseconds % 1000 < 0) --seconds;
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return 0;
    return int32_t(local.tm_gmtoff);
}

int32_t LocalClock::ZoneOffsetSeconds() {
    if (World* w = World::Current(); w && w->platform().zoneOffsetSeconds) return *w->platform().zoneOffsetSeconds;
    return HostZoneOffsetSeconds(UtcClock::NowMilliseconds());
}

int64_t LocalClock::NowMilliseconds() {
    const int64_t utc = UtcClock::NowMilliseconds();
    World* w = World::Current();
    // Uses the instant already read instead of calling ZoneOffsetSeconds, which would read the
    // clock again and could land on the other side of a daylight saving change.
    const int32_t offset = w && w->platform().zoneOffsetSeconds ? *w->platform().zoneOffsetSeconds
                                                                : HostZoneOffsetSeconds(utc);
    return utc + int64_t(offset) * 1000;
}

void LocalClock::SetZoneOffsetSeconds(std::optional<int32_t> seconds) {
    // Without a current world the offset is dropped.
    if (World* w = World::Current()) w->platform().zoneOffsetSeconds = seconds;
}

}  // namespace Engine
