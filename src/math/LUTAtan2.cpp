/*
 * Computes the arc tangent grid in double precision inside a static initialiser.
 */
#include "math/LUTAtan2.h"

#include <cmath>

namespace Corvane {

const LUTAtan2::Table& LUTAtan2::table() {
    static const Table values = [] {
        Table t{};
        for (int32_t y = 0; y < DIM; ++y) {
            for (int32_t x = 0; x < DIM; ++x) {
                // Entry 129 (y = 1, x = 1) is 7854; the origin gives 0.
                t[y * DIM + x] = int32_t(std::round(std::atan2(double(y), double(x)) * 10000.0));
            }
        }
        return t;
    }();
    return values;
}

}  // namespace Corvane
