/*
 * Fills the sine and cosine tables together in one constructor, so whichever accessor is called
 * first builds both.
 */
#include "math/LUTSinCos.h"

#include <cmath>
#include <numbers>

namespace Corvane {

namespace {

struct SinCosTables {
    LUTSinCos::Table sin;
    LUTSinCos::Table cos;
    SinCosTables() {
        for (int32_t i = 0; i < LUTSinCos::COUNT; ++i) {
            // Step 1024 is a quarter turn: sin holds 10000 there and cos holds 0.
            const double angle = 2.0 * std::numbers::pi * i / LUTSinCos::COUNT;
            // std::round takes halves away from zero, the rule of every table.
            sin[i] = int32_t(std::round(std::sin(angle) * LUTSinCos::FACTOR));
            cos[i] = int32_t(std::round(std::cos(angle) * LUTSinCos::FACTOR));
        }
    }
};

const SinCosTables& Tables() {
    static const SinCosTables tables;
    return tables;
}

}  // namespace

const LUTSinCos::Table& LUTSinCos::sin_table() { return Tables().sin; }
const LUTSinCos::Table& LUTSinCos::cos_table() { return Tables().cos; }

}  // namespace Corvane
