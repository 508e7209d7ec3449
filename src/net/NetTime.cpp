#include "net/NetTime.h"

#include <cstdio>
#include <ctime>

#include "engine/core/UtcClock.h"

namespace Corvane {

namespace {

struct LocalParts {
    std::tm tm{};
    int milliseconds = 0;
    int hour12 = 12;
};

LocalParts Local(int64_t utcMilliseconds) {
    LocalParts out;
    int64_t seconds = utcMilliseconds / 1000;
    int64_t ms = utcMilliseconds % 1000;
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t t = std::time_t(seconds);
    if (localtime_r(&t, &out.tm) == nullptr) out.tm = std::tm{};
    out.milliseconds = int(ms);
    out.hour12 = out.tm.tm_hour % 12 == 0 ? 12 : out.tm.tm_hour % 12;
    return out;
}

}  // namespace

std::string NetLogTime(int64_t utcMilliseconds) {
    const LocalParts p = Local(utcMilliseconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d:%03d", p.tm.tm_year + 1900, p.tm.tm_mon + 1,
                  p.tm.tm_mday, p.hour12, p.tm.tm_min, p.tm.tm_sec, p.milliseconds);
    return text;
}

std::string SendConnectTime(int64_t utcMilliseconds) {
    const LocalParts p = Local(utcMilliseconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04d - %02d - %02d %02d: %02d:%02d: %04d", p.tm.tm_year + 1900,
                  p.tm.tm_mon + 1, p.tm.tm_mday, p.hour12, p.tm.tm_min, p.tm.tm_sec, p.milliseconds * 10);
    return text;
}

std::string NetLogTime() { return NetLogTime(Engine::UtcClock::NowMilliseconds()); }
std::string SendConnectTime() { return SendConnectTime(Engine::UtcClock::NowMilliseconds()); }

}  // namespace Corvane
