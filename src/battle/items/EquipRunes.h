#pragma once
// A role's seven rune slots. Rune attributes are scaled by a ratio that grows with the lowest rune
// level; runes of one set unlock the set's bonus tiers (attributes and skills, not scaled).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/WearInfo.h"
#include "battle/items/EquipRuneItem.h"
#include "battle/items/IAttribute.h"
#include "math/LFloat.h"

namespace Corvane {

class IEquipWearer;

class EquipRunes : public DataBase, public IAttribute {
public:
    static constexpr int32_t SlotCount = 7;
    static constexpr int32_t RatioDataId =
        90000150;  // discrete rows [index, lowest rune level, bonus per 10000]
    static constexpr int32_t WarAddBase = 24300000;  // a set's war-addition row is set id + this

    // Fills the slots of the records whose posInt is at most 6 and computes. A posInt below 0,
    // or a slot item that is not a rune, raises a BattleError. role is not owned.
    EquipRunes(const std::vector<WearInfo>& slots, const IEquipWearer* role);

    std::array<std::shared_ptr<EquipRuneItem>, SlotCount> Items{};

    void RefreshAttr();
    // 1 + bonus of the lowest rune level (0 when a slot is empty); 1.0 when no row matches. A
    // missing or short discrete row raises a BattleError.
    LFloat GetWarEnhancedRatio() const;

    const IntArray2& ScaleAttrs() const override { return scaleAttrs; }
    const AttrRow* Attrs() const override { return &attrs; }
    const IntArray& Skills() const override { return skills; }

private:
    IntArray2 scaleAttrs;  // stays empty
    AttrRow attrs{};
    IntArray skills;
    const IEquipWearer* role;
};

}  // namespace Corvane
