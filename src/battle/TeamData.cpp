/*
 * Writes hero ids into a team's position slots, a later write replacing an earlier one.
 */
#include "battle/TeamData.h"

#include <string>

#include "battle/BattleLog.h"

namespace Corvane {

bool TeamData::AddPos(int32_t index, int64_t roleId) {
    // The remainder keeps the sign: -1 % 6 is -1, far outside the array once cast to unsigned.
    if (index < 0) {
        BattleLog::Error("TeamData.AddPos: negative slot index " + std::to_string(index) + " refused");
        return false;
    }
    Positions[static_cast<std::size_t>(index % SlotCount)] = roleId;
    return true;
}

}  // namespace Corvane
