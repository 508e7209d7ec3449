/*
 * Component operations go through Wrap, so overflow has a defined result, and most of them are
 * usable in constant expressions. Products build on Scale and clamping on Min and Max, while
 * magnitude and Distance leave whole numbers and return an LFloat. The named constants are
 * declared inside the struct and defined below it, and the lower-case accessors return copies of
 * them.
 */
#pragma once
// A plain three-component vector of whole numbers (no scaling); all arithmetic wraps at 32 bits.
#include <any>
#include <cstdint>
#include <string>

#include "math/LFloat.h"
#include "math/LMath.h"
#include "math/LVector2Int.h"
#include "math/Wrap.h"

namespace Corvane {

struct LVector3Int {
    using Mathf = LVector2Int::Mathf;

    // Declared const here and defined constexpr after the struct, because a type is still
    // incomplete inside its own body and cannot hold a constexpr value of itself.
    static const LVector3Int s_Zero;
    static const LVector3Int s_One;
    static const LVector3Int s_Up;
    static const LVector3Int s_Down;
    static const LVector3Int s_Left;
    static const LVector3Int s_Right;
    static constexpr LVector3Int zero();
    static constexpr LVector3Int one();
    static constexpr LVector3Int up();
    static constexpr LVector3Int down();
    static constexpr LVector3Int left();
    static constexpr LVector3Int right();

    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Z = 0;

    constexpr LVector3Int() = default;
    constexpr LVector3Int(int32_t x, int32_t y, int32_t z) : m_X(x), m_Y(y), m_Z(z) {}
    constexpr void Set(int32_t x, int32_t y, int32_t z) { m_X = x, m_Y = y, m_Z = z; }

    constexpr int32_t x() const { return m_X; }
    constexpr int32_t y() const { return m_Y; }
    constexpr int32_t z() const { return m_Z; }
    constexpr void x(int32_t v) { m_X = v; }
    constexpr void y(int32_t v) { m_Y = v; }
    constexpr void z(int32_t v) { m_Z = v; }
    // Index 0, 1, 2; any other index throws std::out_of_range
    // ("Invalid Vector3Int index addressed: {0}!").
    int32_t operator[](int32_t index) const;
    // The reference points into the vector, so assigning to it changes the component and it must
    // not outlive the vector.
    int32_t& operator[](int32_t index);

    // Each product and each sum wraps, so the result can be negative: (50000, 0, 0) gives
    // -1794967296 in place of 2500000000.
    constexpr int32_t sqrMagnitude() const {
        return Wrap::Add(Wrap::Add(Wrap::Mul(m_X, m_X), Wrap::Mul(m_Y, m_Y)), Wrap::Mul(m_Z, m_Z));
    }
    // The sum of squares as whole units (x 1000, wrapping), then its LFloat root.
    LFloat magnitude() const { return LMath::Sqrt(LFloat(sqrMagnitude())); }
    // The x 1000 step in magnitude fits 32 bits only up to a squared length of 2147483, so points
    // more than about 1465 units apart give a wrapped result.
    static LFloat Distance(const LVector3Int& a, const LVector3Int& b);

    // Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0).
    static constexpr LVector3Int Min(const LVector3Int& a, const LVector3Int& b) {
        return {LMath::Min(a.m_X, b.m_X), LMath::Min(a.m_Y, b.m_Y), LMath::Min(a.m_Z, b.m_Z)};
    }
    static constexpr LVector3Int Max(const LVector3Int& a, const LVector3Int& b) {
        return {LMath::Max(a.m_X, b.m_X), LMath::Max(a.m_Y, b.m_Y), LMath::Max(a.m_Z, b.m_Z)};
    }
    static constexpr LVector3Int Scale(const LVector3Int& a, const LVector3Int& b) {
        return {Wrap::Mul(a.m_X, b.m_X), Wrap::Mul(a.m_Y, b.m_Y), Wrap::Mul(a.m_Z, b.m_Z)};
    }
    // The product is complete before it is assigned, so a vector may be scaled by itself.
    constexpr void Scale(const LVector3Int& other) { *this = Scale(*this, other); }
    // Each component becomes the smaller of max's and the greater of min's and its own.
    constexpr void Clamp(const LVector3Int& min, const LVector3Int& max) {
        *this = Min(max, Max(min, *this));
    }

    // Drops z; explicit, so the loss has to be asked for.
    explicit constexpr operator LVector2Int() const { return {m_X, m_Y}; }

    // True only for a boxed LVector3Int with equal components.
    bool Equals(const std::any& obj) const;
    constexpr bool Equals(const LVector3Int& other) const { return *this == other; }
    // Shifts y and z away from the low bits of x, so order matters: (1, 2, 3) gives 805306401 and
    // (3, 2, 1) gives 268435491. The right shifts copy the sign, so a negative y or z is not
    // simply rotated.
    constexpr int32_t GetHashCode() const {
        return m_X ^ Wrap::Shl(m_Y, 4) ^ Wrap::Sar(m_Y, 28) ^ Wrap::Sar(m_Z, 4) ^ Wrap::Shl(m_Z, 28);
    }
    std::string ToString() const;
    // Each integer in the given format ("D3", "X8", ...; see IntVectorText).
    std::string ToString(const std::string& format) const;

    // Compares the three components; C++20 derives != from it.
    friend constexpr bool operator==(const LVector3Int&, const LVector3Int&) = default;
};

inline constexpr LVector3Int LVector3Int::s_Zero{0, 0, 0};
inline constexpr LVector3Int LVector3Int::s_One{1, 1, 1};
inline constexpr LVector3Int LVector3Int::s_Up{0, 1, 0};
inline constexpr LVector3Int LVector3Int::s_Down{0, -1, 0};
inline constexpr LVector3Int LVector3Int::s_Left{-1, 0, 0};
inline constexpr LVector3Int LVector3Int::s_Right{1, 0, 0};
// Defined after the constants so that these accessors can be used in constant expressions.
constexpr LVector3Int LVector3Int::zero() { return s_Zero; }
constexpr LVector3Int LVector3Int::one() { return s_One; }
constexpr LVector3Int LVector3Int::up() { return s_Up; }
constexpr LVector3Int LVector3Int::down() { return s_Down; }
constexpr LVector3Int LVector3Int::left() { return s_Left; }
constexpr LVector3Int LVector3Int::right() { return s_Right; }

constexpr LVector3Int operator+(const LVector3Int& a, const LVector3Int& b) {
    return {Wrap::Add(a.m_X, b.m_X), Wrap::Add(a.m_Y, b.m_Y), Wrap::Add(a.m_Z, b.m_Z)};
}
constexpr LVector3Int operator-(const LVector3Int& a, const LVector3Int& b) {
    return {Wrap::Sub(a.m_X, b.m_X), Wrap::Sub(a.m_Y, b.m_Y), Wrap::Sub(a.m_Z, b.m_Z)};
}
// Component by component, neither a dot nor a cross product.
constexpr LVector3Int operator*(const LVector3Int& a, const LVector3Int& b) {
    return LVector3Int::Scale(a, b);
}
constexpr LVector3Int operator*(const LVector3Int& a, int32_t n) {
    return {Wrap::Mul(a.m_X, n), Wrap::Mul(a.m_Y, n), Wrap::Mul(a.m_Z, n)};
}
constexpr LVector3Int operator*(int32_t n, const LVector3Int& a) { return a * n; }

}  // namespace Corvane
