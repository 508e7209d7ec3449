/*
 * Formats network log times as local time; the overloads without an argument read the engine's
 * clock and pass its milliseconds to the other two.
 */
#include "net/NetTime.h"

#include "engine/core/UtcClock.h"
#include "net/TimeText.h"

namespace Corvane {

std::string NetLogTime(int64_t utcMilliseconds) { return FormatLocalTime("yyyy-MM-dd hh:mm:ss:fff", utcMilliseconds); }

std::string SendConnectTime(int64_t utcMilliseconds) {
    return FormatLocalTime("yyyy - MM - dd hh: mm:ss: ffff", utcMilliseconds);
}

std::string NetLogTime() { return NetLogTime(Engine::UtcClock::NowMilliseconds()); }
std::string SendConnectTime() { return SendConnectTime(Engine::UtcClock::NowMilliseconds()); }

}  // namespace Corvane
