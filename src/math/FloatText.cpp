/*
 * Prints floats through std::to_chars; Tuple joins the General7 texts inside brackets.
 */
#include "math/FloatText.h"

#include <charconv>

namespace Corvane::FloatText {

std::string General7(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    // to_chars writes no terminating null, so res.ptr has to mark the end of the string.
    return std::string(buf, res.ptr);
}

std::string Tuple(std::initializer_list<float> values, const char* separator) {
    std::string out;
    out.push_back('(');
    for (const float* v = values.begin(); v != values.end(); ++v) {
        if (v != values.begin()) out.append(separator);
        out.append(General7(*v));
    }
    out.push_back(')');
    return out;
}

}  // namespace Corvane::FloatText
