// Quaternion product, point rotation and matrix-vector product beside the same work on floats;
// both sides consume every output component.
#include <random>
#include <vector>

#include "Inputs.h"
#include "RatioMain.h"
#include "math/LMatrix33.h"
#include "math/LQuaternion.h"

using namespace Corvane;

namespace {

struct FloatQuat {
    float x, y, z, w;
};
struct FloatVec {
    float x, y, z;
};

// Hamilton product with w stored last. Order matters: rotating by q * r applies r first, then q.
FloatQuat operator*(const FloatQuat& q, const FloatQuat& r) {
    return {q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y + q.y * r.w + q.z * r.x - q.x * r.z,
            q.w * r.z + q.z * r.w + q.x * r.y - q.y * r.x, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z};
}
// Expands the quaternion into rotation matrix terms, which holds only for unit length q. For a
// quarter turn about z, z = w = 0.7071, so zz = wz = 1 and the point (1, 0, 0) becomes (0, 1, 0).
FloatVec operator*(const FloatQuat& q, const FloatVec& p) {
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2, xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1 - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1 - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1 - (xx + yy)) * p.z};
}
// Reads m column by column: elements 0, 3 and 6 form the first row.
FloatVec Times(const float (&m)[9], const FloatVec& v) {
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

struct Inputs {
    std::vector<LQuaternion> quats;
    std::vector<LVector3> points;
    std::vector<FloatQuat> fquats;
    std::vector<FloatVec> fpoints;
    LMatrix33 matrix;
    float fmatrix[9];
    Inputs() {
        // The fixed seed repeats the same generator sequence in each run.
        std::mt19937 gen(11);
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            const LQuaternion q = LQuaternion::Euler(
                LFloat(int32_t(gen() % 360)), LFloat(int32_t(gen() % 360)), LFloat(int32_t(gen() % 360)));
            quats.push_back(q);
            fquats.push_back({q.x.ToFloat(), q.y.ToFloat(), q.z.ToFloat(), q.w.ToFloat()});
            // The cast to signed comes before the subtraction, so remainders 0 to 20000 map to
            // -10000 to 10000.
            const LVector3 p(true, int32_t(gen() % 20001) - 10000, int32_t(gen() % 20001) - 10000,
                             int32_t(gen() % 20001) - 10000);
            points.push_back(p);
            fpoints.push_back({p.x().ToFloat(), p.y().ToFloat(), p.z().ToFloat()});
        }
        matrix = LQuaternion::QuaternionToMatrix(quats[0]);
        // Copies by flat index, so fmatrix keeps the element order of matrix, which Times relies
        // on.
        for (int k = 0; k < 9; ++k) fmatrix[k] = matrix[k].ToFloat();
    }
};
// Built during static initialization, which keeps generation and conversion out of the timed
// loops.
const Inputs gIn;

void QuatMulBaseline(benchmark::State& state) {
    for (auto _ : state) {
        FloatQuat acc{0, 0, 0, 1};
        // Each product needs the previous one, so this times a dependent chain rather than
        // independent multiplications.
        for (const auto& q : gIn.fquats) acc = acc * q;
        benchmark::DoNotOptimize(acc);
    }
}
void QuatMulOurs(benchmark::State& state) {
    for (auto _ : state) {
        LQuaternion acc = LQuaternion::identity;
        for (const auto& q : gIn.quats) acc = acc * q;
        benchmark::DoNotOptimize(acc);
    }
}
void RotateBaseline(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            const FloatVec r = gIn.fquats[i] * gIn.fpoints[i];
            sum += r.x + r.y + r.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
void RotateOurs(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < BenchInputs::kCount; ++i) {
            const LVector3 r = gIn.quats[i] * gIn.points[i];
            // XOR folds in each point's component sum without a running total that could overflow
            // across points.
            sum ^= r._x + r._y + r._z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
void MatrixBaseline(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (const auto& p : gIn.fpoints) {
            const FloatVec r = Times(gIn.fmatrix, p);
            sum += r.x + r.y + r.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
void MatrixOurs(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (const auto& p : gIn.points) {
            const LVector3 r = gIn.matrix * p;
            sum ^= r._x + r._y + r._z;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(QuatMulBaseline)->Name("LQuaternion multiply/baseline");
BENCHMARK(QuatMulOurs)->Name("LQuaternion multiply/ours");
BENCHMARK(RotateBaseline)->Name("LQuaternion rotate point/baseline");
BENCHMARK(RotateOurs)->Name("LQuaternion rotate point/ours");
BENCHMARK(MatrixBaseline)->Name("LMatrix33 times vector/baseline");
BENCHMARK(MatrixOurs)->Name("LMatrix33 times vector/ours");

BENCH_RATIO_MAIN()
