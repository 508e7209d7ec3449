#pragma once
// The local times of the network log lines, from the engine's wall clock.
#include <cstdint>
#include <string>

namespace Corvane {

// "yyyy-MM-dd hh:mm:ss:fff" (hours on the 12-hour clock).
std::string NetLogTime();
// "yyyy - MM - dd hh: mm:ss: ffff" (the connect request's pattern; ffff in ten-thousandths).
std::string SendConnectTime();
// The same for a given UTC time in milliseconds.
std::string NetLogTime(int64_t utcMilliseconds);
std::string SendConnectTime(int64_t utcMilliseconds);

}  // namespace Corvane
