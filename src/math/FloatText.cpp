#include "math/FloatText.h"

#include <charconv>

namespace Corvane::FloatText {

std::string General7(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

}  // namespace Corvane::FloatText
