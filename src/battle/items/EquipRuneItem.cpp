/*
 * Fills a rune from the rows its record carries, not from a config table, clearing the previous
 * record's values first so that a repeated update does not add up.
 */
#include "battle/items/EquipRuneItem.h"

#include <string>

#include "battle/BattleError.h"
#include "math/Wrap.h"

namespace Corvane {

void EquipRuneItem::UpdateData(const std::shared_ptr<ItemData>& record) {
    data = record;
    lv = record->lv;
    scaleAttrs.clear();
    attrs.emplace();
    attrs->fill(0);
    skills.clear();
    const std::string where = "rune " + std::to_string(Sid);
    for (const IntArray& row : record->attList) {
        if (row.size() < 3) throw BattleError(where + ": an attribute row has fewer than 3 entries");
        if (row[1] == 1) {
            int32_t& slot = (*attrs)[AttrIndex(row[0], where)];
            // Rows of 50 and 30 for the same id give 80.
            slot = Wrap::Add(slot, row[2]);
        } else if (row[1] == 2) {
            scaleAttrs.push_back({row[0], 2, row[2]});
        }
    }
}

}  // namespace Corvane
