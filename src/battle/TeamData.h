#pragma once
// One team as the scripts describe it: six position slots of hero ids and the roles' records.
#include <array>
#include <cstdint>
#include <vector>

#include "battle/RoleBaseData.h"

namespace Corvane {

class TeamData {
public:
    static constexpr int SlotCount = 6;

    std::array<int64_t, SlotCount> Positions{};  // hero id per slot 0..5; 0 marks an empty slot
    std::vector<RoleBaseData> Roles;

    void AddRole(RoleBaseData data) { Roles.push_back(std::move(data)); }

    // Stores roleId in slot index mod 6 (7 gives slot 1). A negative index is refused with a log
    // line. Returns whether a slot was written.
    bool AddPos(int32_t index, int64_t roleId);
};

}  // namespace Corvane
