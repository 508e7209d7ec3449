#pragma once
// The data of one role as the scripts fill it; a role is built from it (HeroRole, GhostRole).
#include <array>
#include <cstdint>
#include <vector>

#include "battle/WearInfo.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

// An attribute entry [attribute index 0..31, kind, value]: kind 1 adds the value, kind 2 adds
// value per 10000 of the role's base attribute.
using AttrEntry = std::array<int32_t, 3>;

class RoleBaseData {
public:
    int64_t heroId = 0;                 // unique id in the battle; becomes the role's Id
    int32_t heroUnid = 0;               // id of the role's config row
    int32_t HGradeInt = 0;              // level, used when a role is refreshed from a new record
    int32_t HGradeClass = 0;            // quality
    std::vector<int32_t> RoleAttrType;  // base attributes by index; entry 0 is the level
    std::vector<WearInfo> equips;       // worn equipment
    int32_t hpRatio = 10000;            // starting HP per 10000 of maximum HP
    int32_t energyRatio = 10000;        // starting rage per 10000 of maximum rage
    int32_t heroExclusiveLv = -1;       // exclusive equipment level; -1 for none
    int32_t attrRatio = 10000;          // per 10000 scale of a monster's offset attributes
    std::vector<int32_t> skillLvList;   // skill levels, paired with the config row's skill groups
    std::vector<WearInfo> warEquips;    // rune equipment
    std::vector<int32_t> otherSkill;    // extra skill group ids
    std::vector<AttrEntry> otherAttr;   // extra attribute rows

    // Appends [id, type, value] to otherAttr. An attribute index outside 0..31 is refused when
    // the role is built from this record, before any battle.
    void AddAttr(int32_t id, int32_t type, int32_t value) { otherAttr.push_back(AttrEntry{id, type, value}); }
};

}  // namespace Corvane
