/*
 * Gives grid-like whole-number vectors their arithmetic, comparison and component-wise limits,
 * mostly as constexpr code. Lengths are the exception: they leave whole numbers and come back as
 * LFloat. The vector operators build on the static functions and the Wrap helpers, so overflow has
 * a defined result.
 */
#pragma once
// A plain two-component vector of whole numbers (no scaling); all arithmetic wraps at 32 bits.
#include <any>
#include <cstdint>
#include <string>

#include "math/LFloat.h"
#include "math/LMath.h"
#include "math/Wrap.h"

namespace Corvane {

// A forward declaration is enough for the conversion operator below, whose body is in the source
// file.
struct LVector3Int;

struct LVector2Int {
    // Integer helpers named after the engine's maths class.
    class Mathf {
    public:
        static constexpr int32_t Min(int32_t a, int32_t b) { return LMath::Min(a, b); }
        static constexpr int32_t Max(int32_t a, int32_t b) { return LMath::Max(a, b); }
        // Unlike its two neighbours this one works on LFloat, not on whole numbers.
        static LFloat Sqrt(LFloat v) { return LMath::Sqrt(v); }
    };

    // Only declared here, because the type is incomplete inside its own body; the values follow
    // after the class.
    static const LVector2Int s_Zero;
    static const LVector2Int s_One;
    static const LVector2Int s_Up;
    static const LVector2Int s_Down;
    static const LVector2Int s_Left;
    static const LVector2Int s_Right;
    // Defined below the constants they return, so constant expressions can use them only after
    // that point.
    static constexpr LVector2Int zero();
    static constexpr LVector2Int one();
    static constexpr LVector2Int up();
    static constexpr LVector2Int down();
    static constexpr LVector2Int left();
    static constexpr LVector2Int right();

    int32_t m_X = 0;
    int32_t m_Y = 0;

    constexpr LVector2Int() = default;
    constexpr LVector2Int(int32_t x, int32_t y) : m_X(x), m_Y(y) {}
    constexpr void Set(int32_t x, int32_t y) { m_X = x, m_Y = y; }

    // Each name is a pair of overloads: without an argument it reads, with one it writes.
    constexpr int32_t x() const { return m_X; }
    constexpr int32_t y() const { return m_Y; }
    constexpr void x(int32_t v) { m_X = v; }
    constexpr void y(int32_t v) { m_Y = v; }
    // Index 0 and 1; any other index throws std::out_of_range
    // ("Invalid Vector2Int index addressed: {0}!").
    int32_t operator[](int32_t index) const;
    int32_t& operator[](int32_t index);

    // Wraps once the sum passes 2147483647: (46341, 0) gives -2147479015, so large vectors cannot
    // be ordered by it.
    constexpr int32_t sqrMagnitude() const { return Wrap::Add(Wrap::Mul(m_X, m_X), Wrap::Mul(m_Y, m_Y)); }
    // The sum of squares as whole units (x 1000, wrapping), then its LFloat root.
    LFloat magnitude() const { return LMath::Sqrt(LFloat(sqrMagnitude())); }
    // (3, 4) apart gives 25 and then 5.000. The sum of squares may reach 2147483 before the step
    // to LFloat wraps: 1465 along one axis fits, 1466 does not.
    static LFloat Distance(const LVector2Int& a, const LVector2Int& b);

    // Works on each component alone, so the result can equal neither input: (1, 5) and (3, 2) give
    // (1, 2).
    static constexpr LVector2Int Min(const LVector2Int& a, const LVector2Int& b) {
        return {LMath::Min(a.m_X, b.m_X), LMath::Min(a.m_Y, b.m_Y)};
    }
    static constexpr LVector2Int Max(const LVector2Int& a, const LVector2Int& b) {
        return {LMath::Max(a.m_X, b.m_X), LMath::Max(a.m_Y, b.m_Y)};
    }
    static constexpr LVector2Int Scale(const LVector2Int& a, const LVector2Int& b) {
        return {Wrap::Mul(a.m_X, b.m_X), Wrap::Mul(a.m_Y, b.m_Y)};
    }
    constexpr void Scale(const LVector2Int& other) { *this = Scale(*this, other); }
    // Each component becomes the smaller of max's and the greater of min's and its own.
    constexpr void Clamp(const LVector2Int& min, const LVector2Int& max) {
        *this = Min(max, Max(min, *this));
    }

    explicit operator LVector3Int() const;

    // True only for a boxed LVector2Int with equal components.
    bool Equals(const std::any& obj) const;
    constexpr bool Equals(const LVector2Int& other) const { return *this == other; }
    // Equal vectors hash alike, but different ones may too: (1, 1) and (5, 0) both give 5.
    constexpr int32_t GetHashCode() const { return m_X ^ Wrap::Shl(m_Y, 2); }
    std::string ToString() const;

    // The defaulted comparison covers every data member, so a new one would join it; != is derived
    // from it.
    friend constexpr bool operator==(const LVector2Int&, const LVector2Int&) = default;
};

inline constexpr LVector2Int LVector2Int::s_Zero{0, 0};
inline constexpr LVector2Int LVector2Int::s_One{1, 1};
inline constexpr LVector2Int LVector2Int::s_Up{0, 1};
inline constexpr LVector2Int LVector2Int::s_Down{0, -1};
inline constexpr LVector2Int LVector2Int::s_Left{-1, 0};
inline constexpr LVector2Int LVector2Int::s_Right{1, 0};
constexpr LVector2Int LVector2Int::zero() { return s_Zero; }
constexpr LVector2Int LVector2Int::one() { return s_One; }
constexpr LVector2Int LVector2Int::up() { return s_Up; }
constexpr LVector2Int LVector2Int::down() { return s_Down; }
constexpr LVector2Int LVector2Int::left() { return s_Left; }
constexpr LVector2Int LVector2Int::right() { return s_Right; }

constexpr LVector2Int operator+(const LVector2Int& a, const LVector2Int& b) {
    return {Wrap::Add(a.m_X, b.m_X), Wrap::Add(a.m_Y, b.m_Y)};
}
constexpr LVector2Int operator-(const LVector2Int& a, const LVector2Int& b) {
    return {Wrap::Sub(a.m_X, b.m_X), Wrap::Sub(a.m_Y, b.m_Y)};
}
// Component by component, not a dot product: (2, 3) * (4, 5) is (8, 15).
constexpr LVector2Int operator*(const LVector2Int& a, const LVector2Int& b) {
    return LVector2Int::Scale(a, b);
}
constexpr LVector2Int operator*(const LVector2Int& a, int32_t n) {
    return {Wrap::Mul(a.m_X, n), Wrap::Mul(a.m_Y, n)};
}
constexpr LVector2Int operator*(int32_t n, const LVector2Int& a) { return a * n; }

}  // namespace Corvane
