#pragma once
// An equipment piece: its attributes and skills come from its equipment row, raised by a tenth
// per star and, while its wearer's faction matches the piece's, by the row's camp_other_value per
// 10000.
#include <cstdint>
#include <memory>

#include "battle/items/BaseItem.h"
#include "framework/config/EquipConfigMap.h"

namespace Corvane {

class EquipItem : public BaseItem {
public:
    EquipItem(Token token, std::shared_ptr<const ItemConfig> row, const std::shared_ptr<ItemData>& record)
        : BaseItem(token, std::move(row), record) {}

    bool ActiveCamp = false;  // the wearer's faction matches the piece's

    int32_t Star() const { return data->starClassInt; }
    int32_t AddCamp() const { return data->otherUnionId; }
    int32_t Quality() const override { return data->GGradeClass; }
    // Takes the record: base values from the equipment row, then RefreshAttr and ATTR_ONCHANGE.
    // A piece without an equipment row, or a row with a bad attribute entry, raises a BattleError.
    void UpdateData(const std::shared_ptr<ItemData>& record) override;
    // Recomputes attrs, scaleAttrs and skills from the base values.
    void RefreshAttr();
    // Sets ActiveCamp for the wearer's faction and recomputes; raises no event.
    void ActiveCampAttr(int32_t camp);

    const std::shared_ptr<const EquipConfig>& EquipRow() const { return equipConfig; }

private:
    int32_t Bonus(int32_t v) const;

    std::shared_ptr<const EquipConfig> equipConfig;
    IntArray2 baseScaleAttrs;
    AttrRow baseAttrs{};
    AttrRow upAttrs{};    // not read
    AttrRow campAttrs{};  // not read
    IntArray baseSkills;
};

}  // namespace Corvane
