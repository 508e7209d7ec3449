#pragma once
// Text of single-precision display values, shared by the text forms of the fixed-point types.
#include <initializer_list>
#include <string>

namespace Corvane::FloatText {

// The general format with at most 7 significant digits, trailing zeros dropped, '.' as the
// decimal separator whatever the locale: 1.5000001f prints as "1.5".
std::string General7(float f);

// "(a<sep>b<sep>...)" with each value printed by General7.
std::string Tuple(std::initializer_list<float> values, const char* separator);

}  // namespace Corvane::FloatText
