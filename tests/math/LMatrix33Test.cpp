/*
 * Checks LMatrix33 and the axis frames on raw thousandths. Random products are compared with
 * 128-bit sums, with inputs kept small enough that a 64-bit sum stays exact. Small numbered
 * matrices then pin the storage order, the messages for rejected indexes and the hash, and the
 * frames are tried with a quarter turn and with an axis long enough to wrap.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "Reference.h"
#include "math/LAxis2D.h"
#include "math/LAxis3D.h"
#include "math/LMatrix33.h"

using namespace Corvane;
using Reference::i128;
using Reference::To32;

namespace Corvane {
// GoogleTest finds PrintTo through the argument's namespace, so it has to stand in Corvane;
// failures then show the vector's text.
inline void PrintTo(const LVector3& v, std::ostream* os) { *os << v.ToString(); }
}  // namespace Corvane

namespace {
LVector3 V(int32_t x, int32_t y, int32_t z) { return {true, x, y, z}; }

LMatrix33 RandomMatrix(std::mt19937& gen) {
    auto c = [&gen] { return int32_t(gen()); };
    return {V(c(), c(), c()), V(c(), c(), c()), V(c(), c(), c())};
}

// Exact (r, c) element of a product: 128-bit sum, / 1000, low 32 bits, like the 64-bit sum while
// it does not overflow; the raws here stay small enough for that.
int32_t ExactElement(const LMatrix33& m, const LMatrix33& n, int r, int c) {
    i128 sum = 0;
    for (int k = 0; k < 3; ++k) sum += i128(m(r, k)._val) * n(k, c)._val;
    // The sum is divided once, not term by term: three products of 500 give 1500 / 1000 = 1, while
    // dividing each would give 0.
    return To32(sum / 1000);
}
}  // namespace

TEST(LMatrix33Reference, ProductsMatchExactWideArithmetic) {
    std::mt19937 gen(33);
    for (int i = 0; i < 2000; ++i) {
        LMatrix33 m = RandomMatrix(gen), n = RandomMatrix(gen);
        // Keep the 64-bit sums exact: raws below 2^30 in magnitude.
        for (int k = 0; k < 9; ++k) {
            m.Set(k, LFloat(true, m[k]._val >> 2));
            // Shifting by 2 leaves raws within 2^29, so three products stay under 2^60. Odd rounds
            // can give elements far past 32 bits and so test the narrowing; even rounds keep n
            // within 2048, about 2.0.
            n.Set(k, LFloat(true, n[k]._val >> (i % 2 ? 2 : 20)));
        }
        const LMatrix33 p = m * n;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(p(r, c)._val, ExactElement(m, n, r, c)) << r << "," << c;
        }
        const LVector3 v = n.GetColumn(0);
        const LVector3 mv = m * v;
        for (int r = 0; r < 3; ++r) {
            const i128 sum =
                i128(m(r, 0)._val) * v._x + i128(m(r, 1)._val) * v._y + i128(m(r, 2)._val) * v._z;
            ASSERT_EQ(mv[r]._val, To32(sum / 1000));
        }
    }
}

TEST(LMatrix33, IdentityLayoutAndAccess) {
    std::mt19937 gen(1);
    for (int i = 0; i < 100; ++i) {
        const LMatrix33 m = RandomMatrix(gen);
        const LVector3 v = m.GetRow(1);
        // Full-range raws are fine here: each sum has at most one nonzero term, 1000 * x, and
        // dividing by 1000 returns x exactly.
        EXPECT_EQ(LMatrix33::identity * v, v);
        EXPECT_EQ(LMatrix33::identity * m, m);
    }
    // Each vector is a column, and the flat index runs down the columns: (1, 2) is 1 + 2 * 3 = 7,
    // which holds 8.
    LMatrix33 m(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9));
    EXPECT_EQ(m.m10, 2);
    EXPECT_EQ(m.m01, 4);
    EXPECT_EQ(m(1, 2), m[7]);
    EXPECT_EQ(m(1, 2)._val, m.m12);
    EXPECT_EQ(m.m12, 8);
    EXPECT_EQ(m.GetColumn(2), V(7, 8, 9));
    EXPECT_EQ(m.GetRow(0), V(1, 4, 7));
    m.SetRow(2, V(-1, -2, -3));
    EXPECT_EQ(m.GetColumn(0), V(1, 2, -1));
    m.SetColumn(1, V(40, 50, 60));
    EXPECT_EQ(m.GetRow(1), V(2, 50, 8));
    m.Set(2, 2, LFloat(true, 99));
    EXPECT_EQ(m.m22, 99);

    auto expectMessage = [](auto call, const char* message) {
        try {
            call();
            ADD_FAILURE() << message;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectMessage([&] { (void)m[9]; }, "Invalid matrix index!");
    expectMessage([&] { (void)m(-1, 0); }, "Invalid matrix index!");
    expectMessage([&] { (void)m.GetColumn(3); }, "Invalid column index!");
    expectMessage([&] { (void)m.GetRow(-1); }, "Invalid row index!");
    // SetColumn reports the matrix index, not the column as GetColumn does.
    expectMessage([&] { m.SetColumn(3, V(1, 1, 1)); }, "Invalid matrix index!");
}

TEST(LMatrix33, ObjectContract) {
    const LMatrix33 m(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9));
    // The left shift is done wide and then cut to 32 bits; the right shift works on the signed
    // hash and keeps its sign.
    EXPECT_EQ(m.GetHashCode(), V(1, 2, 3).GetHashCode() ^ To32(i128(V(4, 5, 6).GetHashCode()) << 2) ^
                                   (V(7, 8, 9).GetHashCode() >> 2));
    EXPECT_TRUE(m.Equals(std::any(m)));
    EXPECT_FALSE(m.Equals(std::any(LMatrix33::identity)));
    EXPECT_FALSE(m.Equals(std::any(V(1, 2, 3))));
    EXPECT_FALSE(m.Equals(std::any()));
    EXPECT_TRUE(m.Equals(LMatrix33(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9))));
    EXPECT_NE(m, LMatrix33::zero);
}

TEST(LAxis, FramesAndIndexers) {
    // A frame turned a quarter about y: right is -z... of the world, forward is +x.
    const LAxis3D turned(V(0, 0, -1000), V(0, 1000, 0), V(1000, 0, 0));
    const LVector3 world = V(1500, -2000, 250);
    // Each local coordinate is the dot product with one axis: x is 250 * -1.0 = -250 and z is 1500
    // * 1.0.
    EXPECT_EQ(turned.WorldToLocal(world), V(-250, -2000, 1500));
    EXPECT_EQ(turned.LocalToWorld(turned.WorldToLocal(world)), world);
    EXPECT_EQ(LAxis3D::identity.WorldToLocal(world), world);
    // The local-to-world products are formed in 32 bits: a long axis wraps.
    const LAxis3D longX(V(20000, 0, 0), LVector3::up, LVector3::forward);
    // 200000 * 20000 is 4000000000, which wraps to -294967296 before the division by 1000.
    EXPECT_EQ(longX.LocalToWorld(V(200000, 0, 0)), V(-294967, 0, 0));

    LAxis3D a = LAxis3D::identity;
    EXPECT_EQ(a[2], LVector3::forward);
    // The indexer returns a reference, so this writes the y axis itself.
    a[1] = V(1, 2, 3);
    EXPECT_EQ(a.y, V(1, 2, 3));
    LAxis2D b = LAxis2D::identity;
    EXPECT_EQ(b[0], LVector3::right);
    EXPECT_EQ(b[1], LVector3::up);
    try {
        (void)b[2];
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "vector idx invalid2");
    }
    EXPECT_THROW((void)a[3], std::out_of_range);
    EXPECT_THROW((void)a[-1], std::out_of_range);
}
