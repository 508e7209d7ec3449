#pragma once
// Static fixed-point functions of the battle: scalar helpers, exact integer square roots,
// angle constants and table-driven trigonometry. Pure and safe on any thread; the tables are
// built once, on first use.
#include <cmath>
#include <cstdint>
#include <span>

#include "math/ArcLUT.h"
#include "math/LFloat.h"
#include "math/LUTAtan2.h"
#include "math/LUTSinCos.h"
#include "math/Wrap.h"

namespace Corvane {

struct LVector2;
struct LVector3;

class LMath {
public:
    // Angles are radians as LFloat. One degree converts to 0.017 radian (Deg2Rad is raw 17,
    // PI / 180 toward zero): skill data is authored against that.
    static constexpr LFloat PIHalf{true, 1571};
    static constexpr LFloat PI{true, 3142};
    static constexpr LFloat PI2{true, 6283};
    static constexpr LFloat Rad2Deg{true, 180000000 / 3142};
    static constexpr LFloat Deg2Rad{true, 3142 / 180};
    static constexpr LFloat Pi() { return PI; }

    // --- Scalar members -------------------------------------------------------------------
    // The most negative value stays itself.
    static constexpr int32_t Abs(int32_t v) { return v < 0 ? Wrap::Neg(v) : v; }
    static constexpr int64_t Abs(int64_t v) { return v < 0 ? Wrap::Neg64(v) : v; }
    static constexpr LFloat Abs(LFloat v) { return {true, Abs(v._val)}; }
    static constexpr int32_t Sign(LFloat v) { return v._val < 0 ? -1 : (v._val > 0 ? 1 : 0); }

    static constexpr int32_t Min(int32_t a, int32_t b) { return a > b ? b : a; }
    static constexpr int64_t Min(int64_t a, int64_t b) { return a > b ? b : a; }
    static constexpr LFloat Min(LFloat a, LFloat b) { return a._val > b._val ? b : a; }
    static constexpr int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static constexpr int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
    static constexpr LFloat Max(LFloat a, LFloat b) { return a._val > b._val ? a : b; }
    // The least (greatest) element scanning from the first; an empty array yields 0.
    static constexpr int32_t Min(std::span<const int32_t> values) { return Pick(values, true); }
    static constexpr int32_t Max(std::span<const int32_t> values) { return Pick(values, false); }
    static constexpr LFloat Min(std::span<const LFloat> values) { return Pick(values, true); }
    static constexpr LFloat Max(std::span<const LFloat> values) { return Pick(values, false); }

    // Below min gives min even when min > max: the lower bound is tested first.
    static constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int64_t Clamp(int64_t value, int64_t min, int64_t max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr LFloat Clamp(LFloat value, LFloat min, LFloat max) {
        return {true, Clamp(value._val, min._val, max._val)};
    }
    static constexpr LFloat Clamp01(LFloat value) { return {true, Clamp(value._val, 0, LFloat::Precision)}; }

    // The nearest whole value; a remainder of exactly 500 goes toward zero on both sides.
    static constexpr LFloat Round(LFloat v) {
        const int32_t raw = v._val;
        if (raw > 0) {
            const int32_t whole = raw / 1000 * 1000;
            return {true, raw - whole <= 500 ? whole : Wrap::Add(whole, 1000)};
        }
        const int32_t r = int32_t(-(int64_t(raw) % 1000));
        return {true, r <= 500 ? Wrap::Add(raw, r) : Wrap::Sub(Wrap::Add(raw, r), 1000)};
    }
    // The floor as a whole number, exact over the whole raw range.
    static constexpr int32_t FloorToInt(LFloat v) {
        return int32_t((v._val < 0 ? int64_t(v._val) - 999 : int64_t(v._val)) / 1000);
    }

    // f * 1000 in single precision, truncated toward zero, saturating at the 32-bit limits.
    static constexpr LFloat ToLFloat(float f) {
        const float scaled = f * 1000.0f;
        if (!(scaled == scaled)) return LFloat::zero;
        if (scaled >= 2147483648.0f) return LFloat::MaxValue;
        if (scaled <= -2147483648.0f) return LFloat::MinValue;
        return {true, int32_t(scaled)};
    }
    static constexpr LFloat ToLFloat(int32_t n) { return LFloat(n); }
    static constexpr LFloat ToLFloat(int64_t n) { return LFloat(n); }

    // Exact integer square roots, floor(sqrt(a)) for every argument. A double-precision root
    // serves only as the first guess; the integer correction makes the result exact whatever
    // the floating-point rounding, so it is the same on every device.
    static uint32_t Sqrt32(uint32_t a) { return uint32_t(Sqrt64(a)); }
    static uint64_t Sqrt64(uint64_t a) {
        constexpr uint64_t kMaxRoot = 0xFFFFFFFFull;
        uint64_t r = uint64_t(std::sqrt(double(a)));
        if (r > kMaxRoot) r = kMaxRoot;
        while (r * r > a) --r;
        while (r < kMaxRoot && (r + 1) * (r + 1) <= a) ++r;
        return r;
    }
    static int32_t Sqrt(int32_t a) { return a <= 0 ? 0 : int32_t(Sqrt32(uint32_t(a))); }
    // Sum of squares modulo 2^64: exact while the true sum stays below 2^64, which three
    // squares of 32-bit values always do. The normalisations take their roots from it.
    static constexpr uint64_t SquareSum(int64_t a, int64_t b, int64_t c = 0) {
        return uint64_t(a) * uint64_t(a) + uint64_t(b) * uint64_t(b) + uint64_t(c) * uint64_t(c);
    }
    // Roots beyond the 32-bit range keep their low 32 bits.
    static int32_t Sqrt(int64_t a) { return a <= 0 ? 0 : Wrap::Low32(int64_t(Sqrt64(uint64_t(a)))); }
    static LFloat Sqrt(LFloat a) {
        return {true, a._val <= 0 ? 0 : int32_t(Sqrt64(uint64_t(int64_t(a._val) * LFloat::Precision)))};
    }
    static constexpr LFloat Sqr(LFloat a) { return a * a; }
    // Any zero gives false.
    static constexpr bool SameSign(LFloat a, LFloat b) { return int64_t(a._val) * b._val > 0; }

    // f is not clamped; the difference wraps at 32 bits, the product is 64-bit.
    static constexpr LFloat Lerp(LFloat a, LFloat b, LFloat f) {
        return {true, LerpRaw(a._val, b._val, f._val)};
    }
    static constexpr LFloat InverseLerp(LFloat a, LFloat b, LFloat value) {
        if (a._val == b._val) return LFloat::zero;
        const int64_t num = Wrap::Mul(Wrap::Sub(value._val, a._val), LFloat::Precision);
        return Clamp01({true, Wrap::DivLow32(num, Wrap::Sub(b._val, a._val))});
    }

    // True for 0.
    static constexpr bool IsPowerOfTwo(int32_t x) { return (x & Wrap::Sub(x, 1)) == 0; }
    static constexpr int32_t CeilPowerOfTwo(int32_t x) {
        x = Wrap::Sub(x, 1);
        x |= x >> 1;
        x |= x >> 2;
        x |= x >> 4;
        x |= x >> 8;
        x |= x >> 16;
        return Wrap::Add(x, 1);
    }

    // --- Trigonometry from the tables (radians as LFloat) ----------------------------------
    static LFloat Sin(LFloat radians) {
        return {true, LUTSinCos::sin_table()[LUTSinCos::getIndex(radians)] / 10};
    }
    static LFloat Cos(LFloat radians) {
        return {true, LUTSinCos::cos_table()[LUTSinCos::getIndex(radians)] / 10};
    }
    static void SinCos(LFloat& s, LFloat& c, LFloat radians) {
        const int32_t idx = LUTSinCos::getIndex(radians);
        s = {true, LUTSinCos::sin_table()[idx] / 10};
        c = {true, LUTSinCos::cos_table()[idx] / 10};
    }
    static LFloat Acos(LFloat v) { return {true, LUTAcos::table()[ArcIndex(v)] / 10}; }
    static LFloat Asin(LFloat v) { return {true, LUTAsin::table()[ArcIndex(v)] / 10}; }
    static LFloat Atan2(LFloat y, LFloat x) { return Atan2(y._val, x._val); }
    // Directions near the negative x axis give raw 3141, one less than PI.
    static LFloat Atan2(int32_t y, int32_t x);

    // --- Vector members (LVector3 and LVector2) ----------------------------------------------
    static LFloat Dot(const LVector3& a, const LVector3& b);
    static LVector3 Cross(const LVector3& a, const LVector3& b);
    static LVector3 Lerp(const LVector3& a, const LVector3& b, LFloat f);
    static LVector3 MoveTowards(const LVector3& from, const LVector3& to, LFloat dt);
    // Acos of the dot product without normalising: radians, not degrees.
    static LFloat AngleInt(const LVector3& a, const LVector3& b);
    static LVector3 Transform(const LVector3& point, const LVector3& axis_x, const LVector3& axis_y,
                              const LVector3& axis_z, const LVector3& trans);
    static LVector3 Transform(const LVector3& point, const LVector3& forward, const LVector3& trans);
    static LVector3 Transform(const LVector3& point, const LVector3& axis_x, const LVector3& axis_y,
                              const LVector3& axis_z, const LVector3& trans, const LVector3& scale);
    static LVector3 Transform(const LVector3& point, const LVector3& forward, const LVector3& trans,
                              const LVector3& scale);
    static LFloat Dot(const LVector2& u, const LVector2& v);
    static LFloat Dot2D(const LVector2& u, const LVector2& v);
    static LFloat Cross2D(const LVector2& a, const LVector2& b);
    static LVector2 Lerp(const LVector2& a, const LVector2& b, LFloat f);

    // a + low 32 bits of (f * (b - a)) / 1000, the shared step of every fixed-point Lerp.
    static constexpr int32_t LerpRaw(int32_t a, int32_t b, int32_t f) {
        return Wrap::Add(a, Wrap::Low32(int64_t(f) * Wrap::Sub(b, a) / LFloat::Precision));
    }

private:
    template <typename T>
    static constexpr T Pick(std::span<const T> values, bool least) {
        if (values.empty()) return T(0);
        T best = values[0];
        for (const T& v : values.subspan(1)) best = least ? Min(best, v) : Max(best, v);
        return best;
    }
    // Index into the arc tables: 512 + v * 512 / 1000, clamped to 0..1024.
    static constexpr int32_t ArcIndex(LFloat v) {
        const int32_t i =
            Wrap::Add(LUTAcos::HALF_COUNT, Wrap::DivLow32(int64_t(v._val) * LUTAcos::HALF_COUNT, 1000));
        return Clamp(i, 0, LUTAcos::COUNT);
    }
};

}  // namespace Corvane
