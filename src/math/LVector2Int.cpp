/*
 * Holds the members of LVector2Int that need the index helper, the text helper or the full
 * LVector3Int type.
 */
#include "math/LVector2Int.h"

#include <stdexcept>

#include "math/Indexer.h"
#include "math/IntVectorText.h"
#include "math/LVector3Int.h"

namespace Corvane {

namespace {
constexpr int32_t LVector2Int::*kComponents[] = {&LVector2Int::m_X, &LVector2Int::m_Y};
constexpr const char* kInvalid = "Invalid Vector2Int index addressed: {0}!";
}  // namespace

int32_t LVector2Int::operator[](int32_t index) const {
    return Indexer::At(*this, kComponents, index, kInvalid);
}

// Returns a reference into the vector, so assigning through it changes the component; the const
// form returns a copy.
int32_t& LVector2Int::operator[](int32_t index) { return Indexer::At(*this, kComponents, index, kInvalid); }

LFloat LVector2Int::Distance(const LVector2Int& a, const LVector2Int& b) { return (a - b).magnitude(); }

LVector2Int::operator LVector3Int() const { return {m_X, m_Y, 0}; }

bool LVector2Int::Equals(const std::any& obj) const {
    // The pointer form of any_cast yields null for an empty object or another type, so nothing is
    // thrown.
    const LVector2Int* other = std::any_cast<LVector2Int>(&obj);
    return other != nullptr && *other == *this;
}

std::string LVector2Int::ToString() const { return IntVectorText::Tuple({m_X, m_Y}); }

}  // namespace Corvane
