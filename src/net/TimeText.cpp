/*
 * Turns a UTC millisecond count into local text in one pass over the pattern. The count is split
 * into seconds and milliseconds, localtime_r breaks the seconds into fields, and each run of an
 * equal letter is then replaced or copied.
 */
#include "net/TimeText.h"

#include <ctime>

namespace Corvane {

namespace {

void AppendNumber(std::string& out, int64_t value, int digits) {
    std::string text = std::to_string(value);
    if (int(text.size()) < digits) out.append(size_t(digits) - text.size(), '0');
    out += text;
}

}  // namespace

std::string FormatLocalTime(std::string_view pattern, int64_t utcMilliseconds) {
    int64_t seconds = utcMilliseconds / 1000;
    int64_t millis = utcMilliseconds % 1000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder: -1 gives 0
    // s and -1 ms, which becomes second -1 and 999 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t at = std::time_t(seconds);
    std::tm local{};
    if (localtime_r(&at, &local) == nullptr) local = std::tm{};

    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        if (c == 'y' && run >= 4) {
            AppendNumber(out, int64_t(local.tm_year) + 1900, 4);
            // Consumes the field's width and not the whole run: "yyyyyy" gives the year followed
            // by "yy".
            i += 4;
        } else if (c == 'M' && run >= 2) {
            AppendNumber(out, local.tm_mon + 1, 2);
            i += 2;
        } else if (c == 'd' && run >= 2) {
            AppendNumber(out, local.tm_mday, 2);
            i += 2;
        } else if (c == 'H' && run >= 2) {
            AppendNumber(out, local.tm_hour, 2);
            i += 2;
        } else if (c == 'h' && run >= 2) {
            AppendNumber(out, local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, 2);
            i += 2;
        } else if (c == 'm' && run >= 2) {
            AppendNumber(out, local.tm_min, 2);
            i += 2;
        } else if (c == 's' && run >= 2) {
            AppendNumber(out, local.tm_sec, 2);
            i += 2;
        } else if (c == 'f') {
            const size_t n = run > 7 ? 7 : run;
            // Adding 1000 keeps the leading zeros: 7 gives "1007", then "007"; resize cuts that to
            // "0" for "f" and pads it to "0070000" for seven.
            std::string fraction = std::to_string(1000 + millis).substr(1);  // three digits
            fraction.resize(n, '0');
            out += fraction;
            i += n;
        } else {
            out += c;
            i += 1;
        }
    }
    return out;
}

}  // namespace Corvane
