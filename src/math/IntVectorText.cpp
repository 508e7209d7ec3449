/*
 * Turns integers into text under a one-letter format with an optional digit count, and joins
 * several into a bracketed list that applies the same format to each element.
 */
#include "math/IntVectorText.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Corvane::IntVectorText {

std::string Format(int32_t value, const std::string& format) {
    if (format.empty()) return std::to_string(value);
    const char kind = format[0];
    int digits = 0;
    if (format.size() > 1) {
        // The count must fill the rest of the format, so "D3x" throws, as does a count above 99.
        const auto [end, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), digits);
        if (ec != std::errc() || end != format.data() + format.size() || digits > 99) {
            throw std::invalid_argument("invalid integer format: " + format);
        }
    }
    std::string body;
    bool negative = false;
    if (kind == 'D' || kind == 'd') {
        negative = value < 0;
        // Subtracting in unsigned gives INT32_MIN its magnitude 2147483648, where negating the
        // signed value would overflow.
        const uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
        body = std::to_string(magnitude);
    } else if (kind == 'X' || kind == 'x') {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, uint32_t(value), 16);
        body.assign(buf, res.ptr);
        if (kind == 'X') {
            for (char& ch : body) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        }
    } else {
        throw std::invalid_argument("invalid integer format: " + format);
    }
    // Zeros are added before the sign, which therefore does not count as a digit: -5 under "D3"
    // gives "-005".
    if (int(body.size()) < digits) body.insert(0, size_t(digits) - body.size(), '0');
    return negative ? "-" + body : body;
}

std::string Tuple(std::initializer_list<int32_t> values, const std::string& format) {
    std::string out = "(";
    for (const int32_t* v = values.begin(); v != values.end(); ++v) {
        if (v != values.begin()) out += ", ";
        out += Format(*v, format);
    }
    out += ")";
    return out;
}

}  // namespace Corvane::IntVectorText
