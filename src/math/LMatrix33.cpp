/*
 * Gives element, row and column access to a 3 by 3 fixed-point matrix and multiplies it with
 * matrices and vectors. Access goes through one table that maps a flat index to a member, and the
 * matrix product uses it too, while the vector product reads the members directly.
 */
#include "math/LMatrix33.h"

#include <stdexcept>

#include "math/Indexer.h"

namespace Corvane {

namespace {
// Column by column: the index is 3 * column + row, so 5 is m21. The index steps in the row and
// column methods depend on this order.
constexpr int32_t LMatrix33::*kElements[] = {&LMatrix33::m00, &LMatrix33::m10, &LMatrix33::m20,
                                             &LMatrix33::m01, &LMatrix33::m11, &LMatrix33::m21,
                                             &LMatrix33::m02, &LMatrix33::m12, &LMatrix33::m22};
}  // namespace

LFloat LMatrix33::operator[](int32_t index) const {
    return {true, Indexer::At(*this, kElements, index, "Invalid matrix index!")};
}

void LMatrix33::Set(int32_t index, LFloat value) {
    Indexer::At(*this, kElements, index, "Invalid matrix index!") = value._val;
}

LVector3 LMatrix33::GetColumn(int32_t i) const {
    if (i < 0 || i > 2) throw std::out_of_range("Invalid column index!");
    return {(*this)[3 * i], (*this)[3 * i + 1], (*this)[3 * i + 2]};
}

LVector3 LMatrix33::GetRow(int32_t i) const {
    // Without this check row 3 would read elements 3 and 6 before index 9 failed with the element
    // message.
    if (i < 0 || i > 2) throw std::out_of_range("Invalid row index!");
    return {(*this)[i], (*this)[i + 3], (*this)[i + 6]};
}

void LMatrix33::SetColumn(int32_t i, const LVector3& v) {
    // Column -1 or 3 already throws at this first Set, so the matrix stays unchanged.
    Set(3 * i, v.x());
    Set(3 * i + 1, v.y());
    Set(3 * i + 2, v.z());
}

void LMatrix33::SetRow(int32_t i, const LVector3& v) {
    Set(i, v.x());
    Set(i + 3, v.y());
    Set(i + 6, v.z());
}

bool LMatrix33::Equals(const std::any& obj) const {
    const LMatrix33* other = std::any_cast<LMatrix33>(&obj);
    return other != nullptr && *other == *this;
}

int32_t LMatrix33::GetHashCode() const {
    // The different shifts make the column order count, so matrices with swapped columns usually
    // hash differently.
    return GetColumn(0).GetHashCode() ^ Wrap::Shl(GetColumn(1).GetHashCode(), 2) ^
           Wrap::Sar(GetColumn(2).GetHashCode(), 2);
}

namespace {
// Row r of m times the column c of n: 64-bit products and sum, / 1000, low 32 bits.
int32_t RowTimesColumn(const LMatrix33& m, int32_t r, const LMatrix33& n, int32_t c) {
    int64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) sum = Wrap::Add64(sum, int64_t(m(r, k)._val) * n(k, c)._val);
    // Dividing once after the sum truncates once: three products of 500 give 1500 / 1000 = 1,
    // where dividing each would give 0.
    return Wrap::DivLow32(sum, 1000);
}
}  // namespace

LMatrix33 operator*(const LMatrix33& m, const LMatrix33& n) {
    // The result is built apart from the operands, since later elements still read all of m and n.
    LMatrix33 out;
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 3; ++r) {
            out.Set(r, c, {true, RowTimesColumn(m, r, n, c)});
        }
    }
    return out;
}

LVector3 operator*(const LMatrix33& m, const LVector3& v) {
    auto row = [&v](int32_t a, int32_t b, int32_t c) {
        return Wrap::DivLow32(
            Wrap::Add64(Wrap::Add64(int64_t(a) * v._x, int64_t(b) * v._y), int64_t(c) * v._z), 1000);
    };
    // v is taken as a column, so each matrix row yields one component. A diagonal of raw 1000
    // returns v unchanged: 1000 * 7 / 1000 = 7.
    return {true, row(m.m00, m.m01, m.m02), row(m.m10, m.m11, m.m12), row(m.m20, m.m21, m.m22)};
}

}  // namespace Corvane
