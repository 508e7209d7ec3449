#include "math/LMath.h"

namespace Corvane {

LFloat LMath::Atan2(int32_t y, int32_t x) {
    if (x == 0) return y > 0 ? PIHalf : (y < 0 ? -PIHalf : LFloat::zero);
    if (y == 0) return x > 0 ? LFloat::zero : PI;
    // Magnitudes in 64 bits, so the most negative raw has one and the index stays in the table.
    const int64_t ay = Abs(int64_t(y));
    const int64_t ax = Abs(int64_t(x));
    const int64_t m = Max(ay, ax);
    constexpr int64_t kLast = LUTAtan2::DIM - 1;
    const int64_t idx = LUTAtan2::DIM * (kLast * ay / m) + kLast * ax / m;
    int32_t t = LUTAtan2::table()[size_t(idx)];
    if (x < 0) t -= 31416;
    const int32_t signY = y > 0 ? 1 : -1;
    const int32_t s = x > 0 ? signY : -signY;
    return {true, t * s / 10};
}

}  // namespace Corvane
