/*
 * Both index operators read one component table, so the const and writable forms accept the same
 * indexes and fail with the same message; both text forms pass the components to IntVectorText in
 * x, y, z order.
 */
#include "math/LVector3Int.h"

#include <stdexcept>

#include "math/Indexer.h"
#include "math/IntVectorText.h"

namespace Corvane {

namespace {
constexpr int32_t LVector3Int::*kComponents[] = {&LVector3Int::m_X, &LVector3Int::m_Y, &LVector3Int::m_Z};
constexpr const char* kInvalid = "Invalid Vector3Int index addressed: {0}!";
}  // namespace

int32_t LVector3Int::operator[](int32_t index) const {
    return Indexer::At(*this, kComponents, index, kInvalid);
}

int32_t& LVector3Int::operator[](int32_t index) { return Indexer::At(*this, kComponents, index, kInvalid); }

LFloat LVector3Int::Distance(const LVector3Int& a, const LVector3Int& b) { return (a - b).magnitude(); }

bool LVector3Int::Equals(const std::any& obj) const {
    // The pointer form of any_cast gives null for an empty object or another type, so neither
    // throws.
    const LVector3Int* other = std::any_cast<LVector3Int>(&obj);
    return other != nullptr && *other == *this;
}

std::string LVector3Int::ToString() const { return IntVectorText::Tuple({m_X, m_Y, m_Z}); }

std::string LVector3Int::ToString(const std::string& format) const {
    return IntVectorText::Tuple({m_X, m_Y, m_Z}, format);
}

}  // namespace Corvane
