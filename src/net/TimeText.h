#pragma once
// Wall-clock times as the network logs write them, in the local time zone.
#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane {

// `pattern` with its fields replaced: "yyyy" year, "MM" month, "dd" day, "HH" hour 00-23, "hh"
// hour 01-12, "mm" minute, "ss" second, a run of 1 to 7 "f" that many digits of the fraction of
// the second; every other character is copied. The time is milliseconds since 1970-01-01 UTC, so
// digits of the fraction past the third are 0.
std::string FormatLocalTime(std::string_view pattern, int64_t utcMilliseconds);

}  // namespace Corvane
