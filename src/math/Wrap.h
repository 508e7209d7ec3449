#pragma once
// Two's-complement results of 32-bit and 64-bit operations without signed overflow.
// Battle arithmetic is a contract with the game server: every wrap is stated here once.
#include <cstdint>

namespace Corvane::Wrap {

constexpr int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
constexpr int32_t Neg(int32_t a) { return int32_t(0u - uint32_t(a)); }

constexpr int64_t Add64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
constexpr int64_t Sub64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
constexpr int64_t Mul64(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
constexpr int64_t Neg64(int64_t a) { return int64_t(0ull - uint64_t(a)); }

// The low 32 bits of a 64-bit intermediate, as a signed value.
constexpr int32_t Low32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The low 16 bits of a 32-bit value, as a signed value.
constexpr int16_t Low16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// Shifts on 32 bits: left shifts drop the high bits, right shifts keep the sign.
constexpr int32_t Shl(int32_t a, int n) { return int32_t(uint32_t(a) << n); }
constexpr int32_t Sar(int32_t a, int n) { return a >> n; }

// Truncating division: a zero divisor yields 0, and the most negative value divided by -1
// gives itself back instead of trapping.
constexpr int32_t Div(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return Neg(a);
    return a / b;
}
constexpr int64_t Div64(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return Neg64(a);
    return a / b;
}
// Remainder with the sign of the dividend; zero divisor yields 0.
constexpr int32_t Rem(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}
constexpr int64_t Rem64(int64_t a, int64_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// A 64-bit quotient reduced to its low 32 bits: the common last step of fixed-point products.
constexpr int32_t DivLow32(int64_t a, int64_t b) { return Low32(Div64(a, b)); }

// Truncation of a floating-point value toward zero into 64 bits. Values beyond the 64-bit range
// saturate and not-a-number gives 0, so the conversion is always defined.
template <typename F>
constexpr int64_t TruncToInt64(F f) {
    if (!(f == f)) return 0;
    if (f >= F(9223372036854775808.0)) return INT64_MAX;
    if (f < F(-9223372036854775808.0)) return INT64_MIN;
    return int64_t(f);
}

}  // namespace Corvane::Wrap
