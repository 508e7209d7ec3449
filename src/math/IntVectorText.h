#pragma once
// Text of the integer vectors: "(a, b[, c])", each integer in the default or a given format.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Corvane::IntVectorText {

// format: empty for plain decimal, "D<n>" / "d<n>" for at least n digits, "X<n>" / "x<n>" for
// upper- or lower-case hexadecimal of the 32-bit pattern with at least n digits. Any other
// format throws std::invalid_argument.
std::string Format(int32_t value, const std::string& format);
std::string Tuple(std::initializer_list<int32_t> values, const std::string& format = {});

}  // namespace Corvane::IntVectorText
