#pragma once
// The number of the battle simulation: a fixed-point value with three decimal places in one
// signed 32-bit raw (1.0 = raw 1000). Every operation is integer arithmetic whose widths, wraps
// and truncations are a contract with the game server, so battles replay bit for bit.
#include <any>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

#include "math/Wrap.h"

namespace Corvane {

// Signed whole numbers of at most 32 bits convert implicitly to LFloat as whole units.
template <typename T>
concept SmallSignedInt = std::is_integral_v<T> && std::is_signed_v<T> &&(sizeof(T) <= 4) &&
                         !std::is_same_v<T, bool>;

struct LFloat {
    static constexpr int32_t Precision = 1000;
    static constexpr int32_t HalfPrecision = 500;
    static constexpr float PrecisionFactor = 0.001f;

    // Shared read-only values. The most negative and largest raws are MinValue and MaxValue
    // (the standard float limit macros take the other spelling).
    static const LFloat zero;
    static const LFloat one;
    static const LFloat negOne;
    static const LFloat half;
    static const LFloat EPSILON;
    static const LFloat INTERVAL_EPSI_LON;
    static const LFloat MaxValue;
    static const LFloat MinValue;

    int32_t _val = 0;

    constexpr LFloat() = default;
    // Raw constructors; the flag only tells them apart from the whole-number forms.
    constexpr LFloat(bool /*isUseRawVal*/, int32_t raw) : _val(raw) {}
    constexpr LFloat(bool /*isUseRawVal*/, int64_t raw) : _val(Wrap::Low32(raw)) {}
    // Whole numbers: raw = n * 1000, wrapping at 32 bits.
    template <SmallSignedInt T>
    constexpr LFloat(T n) : _val(Wrap::Mul(int32_t(n), Precision)) {}
    constexpr explicit LFloat(int64_t n) : _val(Wrap::Low32(Wrap::Mul64(n, Precision))) {}
    // f * 1000 in single precision, truncated toward zero, then its low 32 bits.
    constexpr explicit LFloat(float f) : _val(Wrap::Low32(Wrap::TruncToInt64(f * 1000.0f))) {}
    // d * 1000 in double precision, truncated toward zero, then its low 32 bits.
    constexpr explicit LFloat(double d) : _val(Wrap::Low32(Wrap::TruncToInt64(d * 1000.0))) {}

    // The whole part toward zero.
    constexpr operator int32_t() const { return _val / Precision; }
    constexpr operator int64_t() const { return _val / Precision; }
    constexpr explicit operator int16_t() const { return Wrap::Low16(_val / Precision); }
    constexpr explicit operator float() const { return ToFloat(); }
    constexpr explicit operator double() const { return ToDouble(); }

    constexpr int32_t ToInt() const { return _val / Precision; }
    constexpr int64_t ToLong() const { return _val / Precision; }
    // A single-precision multiplication by PrecisionFactor, not a division by 1000: raw 10
    // gives 0.010000001, and display code matches the server's rounding that way.
    constexpr float ToFloat() const { return float(_val) * PrecisionFactor; }
    constexpr double ToDouble() const { return double(_val) * 0.001; }

    constexpr int32_t Floor() const {
        const int32_t q = _val / Precision;
        if (_val >= 1) return q;
        return (_val % Precision != 0) ? q - 1 : q;
    }
    constexpr int32_t Ceil() const {
        const int32_t q = _val / Precision;
        if (_val >= 0) return (_val % Precision != 0) ? q + 1 : q;
        return q;
    }

    bool Equals(const std::any& obj) const;
    constexpr bool Equals(LFloat other) const { return _val == other._val; }
    constexpr int32_t CompareTo(LFloat other) const {
        return _val < other._val ? -1 : (_val > other._val ? 1 : 0);
    }
    constexpr int32_t GetHashCode() const { return _val; }
    // The single-precision value in the general format with at most 7 significant digits.
    std::string ToString() const;

    constexpr LFloat& operator+=(LFloat b);
    constexpr LFloat& operator-=(LFloat b);
    constexpr LFloat& operator*=(LFloat b);
    constexpr LFloat& operator/=(LFloat b);
    constexpr LFloat& operator*=(int32_t n);
    constexpr LFloat& operator/=(int32_t n);
};

inline constexpr LFloat LFloat::zero{true, 0};
inline constexpr LFloat LFloat::one{true, 1000};
inline constexpr LFloat LFloat::negOne{true, -1000};
inline constexpr LFloat LFloat::half{true, 500};
inline constexpr LFloat LFloat::EPSILON{true, 1};
inline constexpr LFloat LFloat::INTERVAL_EPSI_LON{true, 1};
inline constexpr LFloat LFloat::MaxValue{true, INT32_MAX};
inline constexpr LFloat LFloat::MinValue{true, INT32_MIN};

namespace LFloatDetail {
constexpr int32_t Units(int32_t n) { return Wrap::Mul(n, LFloat::Precision); }
}  // namespace LFloatDetail

// Sums and differences wrap at 32 bits; an integer operand counts whole units.
constexpr LFloat operator+(LFloat a, LFloat b) { return {true, Wrap::Add(a._val, b._val)}; }
constexpr LFloat operator+(LFloat a, int32_t n) { return {true, Wrap::Add(a._val, LFloatDetail::Units(n))}; }
constexpr LFloat operator+(int32_t n, LFloat a) { return {true, Wrap::Add(LFloatDetail::Units(n), a._val)}; }
constexpr LFloat operator-(LFloat a, LFloat b) { return {true, Wrap::Sub(a._val, b._val)}; }
constexpr LFloat operator-(LFloat a, int32_t n) { return {true, Wrap::Sub(a._val, LFloatDetail::Units(n))}; }
constexpr LFloat operator-(int32_t n, LFloat a) { return {true, Wrap::Sub(LFloatDetail::Units(n), a._val)}; }
constexpr LFloat operator-(LFloat a) { return {true, Wrap::Neg(a._val)}; }

// The product of raws is 64-bit, divided by 1000 toward zero, then its low 32 bits.
constexpr LFloat operator*(LFloat a, LFloat b) {
    return {true, Wrap::Low32(int64_t(a._val) * b._val / LFloat::Precision)};
}
// An integer factor scales the raw in 32 bits, without the division.
constexpr LFloat operator*(LFloat a, int32_t n) { return {true, Wrap::Mul(a._val, n)}; }
constexpr LFloat operator*(int32_t n, LFloat a) { return {true, Wrap::Mul(a._val, n)}; }

// The numerator a.raw * 1000 is formed in 32 bits and wraps beyond 2147.483: the server does
// the same, so the wrap is kept. A zero divisor yields 0.
constexpr LFloat operator/(LFloat a, LFloat b) {
    return {true, Wrap::DivLow32(int64_t(LFloatDetail::Units(a._val)), b._val)};
}
constexpr LFloat operator/(LFloat a, int32_t n) { return {true, Wrap::Div(a._val, n)}; }
// The numerator n * 1000000 is formed in 32 bits and wraps beyond 2147.
constexpr LFloat operator/(int32_t n, LFloat a) {
    return {true, Wrap::DivLow32(int64_t(Wrap::Mul(n, LFloat::Precision * LFloat::Precision)), a._val)};
}

constexpr LFloat& LFloat::operator+=(LFloat b) { return *this = *this + b; }
constexpr LFloat& LFloat::operator-=(LFloat b) { return *this = *this - b; }
constexpr LFloat& LFloat::operator*=(LFloat b) { return *this = *this * b; }
constexpr LFloat& LFloat::operator/=(LFloat b) { return *this = *this / b; }
constexpr LFloat& LFloat::operator*=(int32_t n) { return *this = *this * n; }
constexpr LFloat& LFloat::operator/=(int32_t n) { return *this = *this / n; }

// Comparisons are of raws; an integer operand is n * 1000 formed in 32 bits.
#define CORVANE_LFLOAT_COMPARE(op)                                                               \
    constexpr bool operator op(LFloat a, LFloat b) { return a._val op b._val; }                  \
    constexpr bool operator op(LFloat a, int32_t n) { return a._val op LFloatDetail::Units(n); } \
    constexpr bool operator op(int32_t n, LFloat a) { return LFloatDetail::Units(n) op a._val; }
CORVANE_LFLOAT_COMPARE(<)
CORVANE_LFLOAT_COMPARE(<=)
CORVANE_LFLOAT_COMPARE(>)
CORVANE_LFLOAT_COMPARE(>=)
CORVANE_LFLOAT_COMPARE(==)
CORVANE_LFLOAT_COMPARE(!=)
#undef CORVANE_LFLOAT_COMPARE

static_assert(sizeof(LFloat) == 4);
static_assert(std::is_trivially_copyable_v<LFloat>);

}  // namespace Corvane
