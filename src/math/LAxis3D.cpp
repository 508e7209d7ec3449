/*
 * Indexes the three axes through a member-pointer table and converts vectors between the frame and
 * the world. The two conversions undo each other only for perpendicular unit axes, and then only
 * up to truncation.
 */
#include "math/LAxis3D.h"

#include "math/Indexer.h"

namespace Corvane {

namespace {
constexpr LVector3 LAxis3D::*kAxes[] = {&LAxis3D::x, &LAxis3D::y, &LAxis3D::z};
}  // namespace

const LVector3& LAxis3D::operator[](int32_t index) const {
    return Indexer::At(*this, kAxes, index, "vector idx invalid{0}");
}

LVector3& LAxis3D::operator[](int32_t index) {
    return Indexer::At(*this, kAxes, index, "vector idx invalid{0}");
}

LVector3 LAxis3D::WorldToLocal(const LVector3& v) const {
    return {LVector3::Dot(x, v), LVector3::Dot(y, v), LVector3::Dot(z, v)};
}

LVector3 LAxis3D::LocalToWorld(const LVector3& v) const { return x * v.x() + y * v.y() + z * v.z(); }

}  // namespace Corvane
