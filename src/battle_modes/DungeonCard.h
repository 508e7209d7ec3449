#pragma once
// A collected card: it grants skill groups to the roles or to the whole mode, or scales
// attributes. Cards built from records carry only their two ids; the other numbers stay 0.
#include <cstdint>
#include <string>
#include <vector>

#include "battle_modes/DungeonCardData.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

class DungeonCard {
public:
    explicit DungeonCard(const DungeonCardData& data) : sid(data.cardBufferId), id(data.cardBufferUnid) {}
    virtual ~DungeonCard() = default;

    std::string sid;
    int32_t type = 0;
    int32_t lv = 0;
    int32_t obj_type = 0;  // 1 grants role skills, 2 mode skills, 3 scales attributes
    std::string param;
    std::string id;
    std::vector<int32_t> skills;  // skill-group ids
    int32_t enabledCount = 0;

    void EndOneBattle() { ++enabledCount; }
    const std::vector<int32_t>& Skills() const { return skills; }
    // Not supported: both raise a BattleError.
    std::vector<AttrRow> Attrs() const;
    std::vector<AttrRow> ScaleAttrs() const;
};

}  // namespace Corvane
