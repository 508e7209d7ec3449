/*
 * Computes an equipment piece in two layers. UpdateData reads base values from the equipment row
 * and the record's stars, and RefreshAttr derives the visible attributes from them through Bonus.
 * Bonuses are not written back to the base values, so repeated refreshes do not compound.
 * UpdateData has to come first, because Bonus needs both the record and the row.
 */
#include "battle/items/EquipItem.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/skills/ConfigTables.h"
#include "math/Wrap.h"

namespace Corvane {

void EquipItem::UpdateData(const std::shared_ptr<ItemData>& record) {
    if (!equipConfig) {
        equipConfig = ConfigTables().equipConfigMap.GetConfig(record->goodsUnid);
        if (!equipConfig) {
            throw BattleError("equipment piece " + std::to_string(record->goodsUnid) +
                              " has no row in the equipment table");
        }
    }
    data = record;
    const std::string where = "equipment " + std::to_string(equipConfig->id);
    baseScaleAttrs.clear();
    baseAttrs.fill(0);
    upAttrs.fill(0);
    campAttrs.fill(0);
    baseSkills.clear();
    for (const IntArray& row : equipConfig->attribute) {
        if (row.size() < 3) throw BattleError(where + ": an attribute row has fewer than 3 entries");
        if (row[1] == 2) {
            baseScaleAttrs.push_back({row[0], 2, row[2]});
        } else if (row[1] == 1) {
            // Assigned, not added: of two flat rows for one id, the later wins.
            baseAttrs[AttrIndex(row[0], where)] = row[2];
        }
    }
    const int32_t stars = data->starClassInt;
    // Stars index the list directly. A list of 3 entries serves stars 0 to 2; from 3 stars on the
    // piece gets no skills from it.
    if (stars < int64_t(equipConfig->skill_list.size())) {
        if (stars < 0) throw BattleError(where + ": stars " + std::to_string(stars) + " below 0");
        const IntArray& ids = equipConfig->skill_list[std::size_t(stars)];
        baseSkills.insert(baseSkills.end(), ids.begin(), ids.end());
    }
    RefreshAttr();
    // Raised after the refresh, so that a listening set sums the new values.
    DispatchEvent(B_EventType::ATTR_ONCHANGE, *this);
}

int32_t EquipItem::Bonus(int32_t v) const {
    const int32_t stars = data->starClassInt;
    // Both shares are taken from v, not from each other. With v 200, 3 stars and a
    // camp_other_value of 1000, the stars add 60 and the faction match 20, giving 280.
    int32_t result = Wrap::Add(v, Wrap::Div(Wrap::Mul(v, stars), 10));
    if (ActiveCamp)
        result = Wrap::Add(result, Wrap::DivLow32(int64_t(v) * equipConfig->camp_other_value, 10000));
    return result;
}

void EquipItem::RefreshAttr() {
    scaleAttrs.clear();
    attrs.emplace();
    attrs->fill(0);
    skills.clear();
    for (const IntArray& row : baseScaleAttrs) scaleAttrs.push_back({row[0], 2, Bonus(row[2])});
    for (std::size_t i = 0; i < baseAttrs.size(); ++i) (*attrs)[i] = Bonus(baseAttrs[i]);
    skills = baseSkills;
}

void EquipItem::ActiveCampAttr(int32_t camp) {
    ActiveCamp = camp == data->otherUnionId;
    RefreshAttr();
}

}  // namespace Corvane
