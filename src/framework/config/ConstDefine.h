#pragma once
// Battle constants shared by the config tables and the simulation.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "framework/config/RoleAttrType.h"

namespace Corvane {

class ConstDefine {
public:
    static constexpr float THOUSANDTH = 0.001f;
    static constexpr float TEN_THOUSANDTH = 0.0001f;
    static constexpr int32_t WBAI = 500;
    static constexpr int32_t QIAN = 1000;
    static constexpr int64_t WAN = 10000;
    static constexpr int32_t SWAN = 100000;
    static constexpr int32_t Def_Param = 5;
    static constexpr int32_t MaxTeamRoleNum = 6;      // roles per team
    static constexpr int32_t DefaultDeviceIndex = 5;  // team slot of the device
    static constexpr int32_t MaxTeamCount = 3;
    static constexpr int32_t AttrCount = kRoleAttrTypeCount;  // 32
    static constexpr int32_t DisplayQuality = 1;              // exponent of a portrait render scale

    // The attributes of a monster that its attribute ratio scales.
    static constexpr std::array<int32_t, 5> MonsterOffsetAttrList = {
        int32_t(RoleAttrType::MaxHP), int32_t(RoleAttrType::PAtk), int32_t(RoleAttrType::MAtk),
        int32_t(RoleAttrType::PDef), int32_t(RoleAttrType::MDef)};

    // Battle type -> number of teams, filled by the battle-mode table at load and cleared
    // by its Dispose. Looked up by key only.
    static inline std::unordered_map<int32_t, int32_t> BattleTypeTeamCount;
};

// One value per attribute type, indexed by RoleAttrType.
using AttrRow = std::array<int32_t, ConstDefine::AttrCount>;

}  // namespace Corvane
