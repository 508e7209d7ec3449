#pragma once
// A rune: its attribute rows come with its record; its level feeds the rune set's ratio.
#include <cstdint>
#include <memory>

#include "battle/items/BaseItem.h"

namespace Corvane {

class EquipRuneItem : public BaseItem {
public:
    EquipRuneItem(Token token, std::shared_ptr<const ItemConfig> row, const std::shared_ptr<ItemData>& record)
        : BaseItem(token, std::move(row), record) {}

    int32_t lv = 0;
    bool state = false;  // never set or read

    // Flat rows add up per attribute, share rows are kept; raises no event. An attribute id
    // outside 0..31 in a flat row raises a BattleError.
    void UpdateData(const std::shared_ptr<ItemData>& record) override;
};

}  // namespace Corvane
