#pragma once
// A 3x3 fixed-point matrix of LFloat raws, stored column by column.
#include <any>
#include <cstdint>

#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

struct LMatrix33 {
    static const LMatrix33 zero;
    static const LMatrix33 identity;

    // m<row><column>, in column order.
    int32_t m00 = 0, m10 = 0, m20 = 0;
    int32_t m01 = 0, m11 = 0, m21 = 0;
    int32_t m02 = 0, m12 = 0, m22 = 0;

    constexpr LMatrix33() = default;
    // Column 0 fills m00, m10, m20, and so on.
    constexpr LMatrix33(const LVector3& column0, const LVector3& column1, const LVector3& column2)
        : m00(column0._x),
          m10(column0._y),
          m20(column0._z),
          m01(column1._x),
          m11(column1._y),
          m21(column1._z),
          m02(column2._x),
          m12(column2._y),
          m22(column2._z) {}

    // The element at index row + 3 * column; an index outside 0..8 throws std::out_of_range
    // ("Invalid matrix index!").
    LFloat operator()(int32_t row, int32_t column) const { return (*this)[Index(row, column)]; }
    void Set(int32_t row, int32_t column, LFloat value) { Set(Index(row, column), value); }
    LFloat operator[](int32_t index) const;
    void Set(int32_t index, LFloat value);

    // i outside 0..2 throws std::out_of_range ("Invalid column index!" / "Invalid row index!").
    LVector3 GetColumn(int32_t i) const;
    LVector3 GetRow(int32_t i) const;
    // Indices 3i, 3i + 1, 3i + 2.
    void SetColumn(int32_t i, const LVector3& v);
    // Indices i, i + 3, i + 6.
    void SetRow(int32_t i, const LVector3& v);

    // False unless a boxed, equal LMatrix33.
    bool Equals(const std::any& obj) const;
    bool Equals(const LMatrix33& other) const { return *this == other; }
    int32_t GetHashCode() const;

    friend constexpr bool operator==(const LMatrix33&, const LMatrix33&) = default;

private:
    static constexpr int32_t Index(int32_t row, int32_t column) {
        return Wrap::Add(row, Wrap::Mul(3, column));
    }
};

inline constexpr LMatrix33 LMatrix33::zero{};
inline constexpr LMatrix33 LMatrix33::identity{LVector3::right, LVector3::up, LVector3::forward};

// Element (r, c) is the 64-bit sum of M(r, k) * N(k, c), / 1000 toward zero, low 32 bits.
LMatrix33 operator*(const LMatrix33& m, const LMatrix33& n);
// Component r is the 64-bit sum of M(r, k) * v_k, / 1000 toward zero, low 32 bits.
LVector3 operator*(const LMatrix33& m, const LVector3& v);

}  // namespace Corvane
