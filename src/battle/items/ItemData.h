#pragma once
// One item as the scripts describe it: what it is (its goods row), how many, and for equipment
// its quality, stars and favoured faction; for a rune its level and attribute rows.
#include <cstdint>
#include <memory>

#include "framework/config/ConfigJson.h"

namespace Corvane {

class RoleBaseData;

class ItemData {
public:
    int32_t getType = 1;                 // -1 ignore, 3 brings a hero, otherwise an item
    int32_t goodsUnid = 0;               // the goods row id (and equipment row id)
    int64_t addSum = 1;                  // count, or the change of the count
    int64_t goodsId = 0;                 // serial id
    int32_t GGradeClass = 1;             // quality of a piece
    int32_t otherUnionId = 0;            // the faction a piece favours
    int32_t starClassInt = 0;            // stars of a piece
    std::shared_ptr<RoleBaseData> role;  // the hero of getType 3
    int32_t lv = 1;                      // rune level
    IntArray2 attList;                   // rune attribute rows [id, kind, value]

    // Appends the row [id, type, value] to attList.
    void AddAttr(int32_t id, int32_t type, int32_t value) { attList.push_back({id, type, value}); }
};

}  // namespace Corvane
