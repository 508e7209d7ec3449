/*
 * Compares an LFloat with a std::any and prints one.
 */
#include "math/LFloat.h"

#include "math/FloatText.h"

namespace Corvane {

bool LFloat::Equals(const std::any& obj) const {
    // The pointer form of any_cast gives null, not an exception, on a type mismatch.
    const LFloat* other = std::any_cast<LFloat>(&obj);
    return other != nullptr && other->_val == _val;
}

std::string LFloat::ToString() const { return FloatText::General7(ToFloat()); }

}  // namespace Corvane
