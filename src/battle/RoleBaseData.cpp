/*
 * Guards attribute rows on their way into a role's record: an index outside 0 to AttrCount - 1 is
 * logged under the caller's name and refused, leaving otherAttr unchanged.
 */
#include "battle/RoleBaseData.h"

#include <string>

#include "battle/BattleLog.h"

namespace Corvane {

bool CheckAttrIndex(int32_t id, const char* where) {
    if (id >= 0 && id < ConstDefine::AttrCount) return true;
    BattleLog::Error(std::string(where) + ": attribute index out of range 0..31: " + std::to_string(id));
    return false;
}

bool RoleBaseData::AddAttr(int32_t id, int32_t type, int32_t value) {
    if (!CheckAttrIndex(id, "RoleBaseData.AddAttr")) return false;
    otherAttr.push_back(AttrEntry{id, type, value});
    return true;
}

}  // namespace Corvane
