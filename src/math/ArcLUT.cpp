/*
 * Builds the fixed-point arc cosine and arc sine tables.
 */
#include "math/ArcLUT.h"

#include <cmath>

namespace Corvane {

template <ArcFunction F>
const typename ArcLUT<F>::Table& ArcLUT<F>::table() {
    static const Table values = [] {
        Table t{};
        for (int32_t i = 0; i <= COUNT; ++i) {
            // Index 512 gives v = 0, stored as 15708 for Acos and 0 for Asin.
            const double v = -1.0 + 2.0 * i / COUNT;
            t[i] = F == ArcFunction::Acos ? int32_t(std::round(std::acos(v) * 10000.0))
                                          : int32_t(std::trunc(std::asin(v) * 10000.0));
        }
        return t;
    }();
    return values;
}

// The header declares these instantiations extern, so they must be defined here.
template class ArcLUT<ArcFunction::Acos>;
template class ArcLUT<ArcFunction::Asin>;

}  // namespace Corvane
