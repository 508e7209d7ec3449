/*
 * Checks how FormatLocalTime turns UTC milliseconds and a pattern into text, with the zone set to
 * UTC meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "net/TimeText.h"

namespace {

TEST(TimeText, PatternsOfTheNetworkLogs) {
    // In UTC, 1700000000123 ms is 2023-11-14 22:13:20.123.
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedZone = saved != nullptr ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd hh:mm:ss:fff", "2023-11-14 10:13:20:123"},
        {"yyyy-MM-dd hh:mm:ss:ffff", "2023-11-14 10:13:20:1230"},
        {"yyyy - MM - dd hh: mm:ss: ffff", "2023 - 11 - 14 10: 13:20: 1230"},
        {"HH f ffffffff", "22 1 12300001"},  // a run past seven digits goes on as a new field
        {"[x]", "[x]"},
    };
    for (const auto& [pattern, text] : cases) EXPECT_EQ(Corvane::FormatLocalTime(pattern, 1700000000123), text);
    EXPECT_EQ(Corvane::FormatLocalTime("hh", 1699920000000), "12");  // midnight
    // Negative times round down: -1 ms is second -1 plus 999 ms, not second 0 less a fraction.
    EXPECT_EQ(Corvane::FormatLocalTime("yyyy-MM-dd HH:mm:ss:fff", -1), "1969-12-31 23:59:59:999");
    if (saved != nullptr) setenv("TZ", savedZone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
