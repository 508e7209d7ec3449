/*
 * Gives indexed access to the two axes; both operators share one member-pointer table, whose order
 * decides which axis an index means.
 */
#include "math/LAxis2D.h"

#include "math/Indexer.h"

namespace Corvane {

namespace {
constexpr LVector3 LAxis2D::*kAxes[] = {&LAxis2D::x, &LAxis2D::y};
}  // namespace

const LVector3& LAxis2D::operator[](int32_t index) const {
    return Indexer::At(*this, kAxes, index, "vector idx invalid{0}");
}

LVector3& LAxis2D::operator[](int32_t index) {
    return Indexer::At(*this, kAxes, index, "vector idx invalid{0}");
}

}  // namespace Corvane
