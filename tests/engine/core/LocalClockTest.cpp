/*
 * Checks that LocalClock answers UTC milliseconds plus a zone offset in seconds. The offset comes
 * from the world's settings, from a call that sets it, or, when none is fixed, from the host's
 * zone at that instant. Tests that need a host zone set the TZ variable through ZoneScope, which
 * puts the earlier one back when the test ends.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "engine/core/LocalClock.h"
#include "engine/core/TestWorld.h"
#include "engine/core/UtcClock.h"

using namespace Engine;

namespace {

// Sets the process's zone for one scope, restoring the one before.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // Copied into a string because the pointer from getenv may not stay valid once setenv
        // changes the variable.
        if (const char* old = getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            // TZ was not set before, which differs from being set to an empty value, so it is
            // removed.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(LocalClock, IsTheUtcClockShiftedByTheWorldsZone) {
    TestWorld world;
    EXPECT_EQ(LocalClock::ZoneOffsetSeconds(), TestWorld::kZoneOffsetSeconds);
    EXPECT_EQ(LocalClock::NowMilliseconds(), TestWorld::kUtcNow);

    LocalClock::SetZoneOffsetSeconds(8 * 3600);
    UtcClock::Set([] { return int64_t(1500); });
    EXPECT_EQ(LocalClock::NowMilliseconds(), 1500 + 8 * 3600 * 1000LL);
    LocalClock::SetZoneOffsetSeconds(-(3 * 3600 + 1800));
    // 3 h 30 min west is 12600 s, so the result is 1500 - 12600000 = -12598500.
    EXPECT_EQ(LocalClock::NowMilliseconds(), 1500 - 12600 * 1000LL);

    // Without a fixed zone: the host's at that instant.
    ZoneScope zone("XST-9");
    LocalClock::SetZoneOffsetSeconds(std::nullopt);
    // TZ offsets count westward, so "XST-9" lies nine hours east of UTC.
    EXPECT_EQ(LocalClock::ZoneOffsetSeconds(), 9 * 3600);
    EXPECT_EQ(LocalClock::NowMilliseconds(), 1500 + 9 * 3600 * 1000LL);
}

TEST(LocalClock, WorldSettingsGiveTheZoneAndTheHostZoneFollowsDaylightSaving) {
    WorldSettings settings;
    settings.zoneOffsetSeconds = 5 * 3600 + 45 * 60;
    TestWorld world(settings);
    EXPECT_EQ(LocalClock::NowMilliseconds(), TestWorld::kUtcNow + (5 * 3600 + 45 * 60) * 1000LL);

    // Central European time: +1 h in January, +2 h in July; an instant before 1970 is fine.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(LocalClock::HostZoneOffsetSeconds(TestWorld::kUtcNow), 3600);
    // 181 days on from the winter instant falls between the last Sundays of March and October,
    // where the rule adds an hour.
    EXPECT_EQ(LocalClock::HostZoneOffsetSeconds(TestWorld::kUtcNow + 181LL * 86400 * 1000), 7200);
    EXPECT_EQ(LocalClock::HostZoneOffsetSeconds(-1), 3600);
}

}  // namespace
