/*
 * Builds a role's runes from slot records and sums them into one attribute array and one skill
 * list. RefreshAttr works in two stages: it scales each rune by the ratio from GetWarEnhancedRatio
 * while counting runes per set, then adds the tiers those counts unlock. It starts from zero each
 * time, and the constructor calls it once the slots are filled. Nothing here listens to the runes,
 * so a later change to a slot or rune needs another RefreshAttr call.
 */
#include "battle/items/EquipRunes.h"

#include <algorithm>
#include <string>

#include "battle/BattleError.h"
#include "battle/OrderedMap.h"
#include "battle/items/AttrUtil.h"
#include "battle/skills/ConfigTables.h"
#include "math/Wrap.h"

namespace Corvane {

EquipRunes::EquipRunes(const std::vector<WearInfo>& slots, const IEquipWearer* role) : role(role) {
    for (const WearInfo& slot : slots) {
        if (slot.posInt > 6) continue;
        if (slot.posInt < 0) throw BattleError("rune slot " + std::to_string(slot.posInt) + " below 0");
        const std::size_t pos = std::size_t(slot.posInt);
        if (!slot.item) {
            Items[pos] = nullptr;
            continue;
        }
        auto item = BaseItem::CreateItemByData(slot.item);
        auto rune = std::dynamic_pointer_cast<EquipRuneItem>(item);
        // Only an item of another kind raises. A record without a goods row gives a null item, and
        // the slot stays empty.
        if (item && !rune) {
            throw BattleError("rune slot " + std::to_string(slot.posInt) + ": item " +
                              std::to_string(slot.item->goodsUnid) + " is not a rune");
        }
        Items[pos] = std::move(rune);
    }
    RefreshAttr();
}

LFloat EquipRunes::GetWarEnhancedRatio() const {
    int32_t lowest = INT32_MAX;
    bool anyEmpty = false;
    for (const auto& rune : Items) {
        if (rune) {
            lowest = std::min(lowest, rune->lv);
        } else {
            anyEmpty = true;
        }
    }
    if (anyEmpty) lowest = 0;  // an empty slot makes the lowest level 0 whatever the others hold
    const auto rows = ConfigTables().discreteDataConfigMap.GetConfig(RatioDataId);
    if (!rows) throw BattleError("rune ratio: no discrete data " + std::to_string(RatioDataId));
    int32_t bonus = 0;
    // Searched from the end, so the last row that fits wins, which relies on rows listed by rising
    // level. With levels 1, 5 and 10 and a lowest rune level of 7, the row for 5 is taken.
    for (std::size_t i = rows->size(); i-- > 0;) {
        const IntArray& row = (*rows)[i];
        if (row.size() < 3) {
            throw BattleError("rune ratio: discrete data " + std::to_string(RatioDataId) + " row " +
                              std::to_string(i) + " has fewer than 3 entries");
        }
        if (lowest >= row[1]) {
            // Turns parts per 10000 into parts per 1000, the scale RefreshAttr divides by: 500
            // becomes 50.
            bonus = Wrap::Div(row[2], 10);
            break;
        }
    }
    return LFloat(true, Wrap::Add(LFloat::Precision, bonus));
}

void EquipRunes::RefreshAttr() {
    attrs.fill(0);
    skills.clear();
    const int32_t ratio = GetWarEnhancedRatio()._val;
    OrderedMap<int32_t, int32_t> sets;  // set id -> runes worn, in the order first met
    for (const auto& rune : Items) {
        if (!rune) continue;
        int32_t& n = sets.GetOrAdd(rune->Param1());
        n = Wrap::Add(n, 1);
        const AttrRow scaled = AttrUtil::FormatScaleAttr(role, rune->ScaleAttrs());
        const AttrRow& own = *rune->Attrs();
        for (std::size_t id = 0; id < attrs.size(); ++id) {
            // A value of 200 at a ratio of 1050 gives 210. The division is done per rune and
            // attribute, so each remainder is lost before the summing.
            const int32_t value = Wrap::Div(Wrap::Mul(Wrap::Add(own[id], scaled[id]), ratio), 1000);
            attrs[id] = Wrap::Add(attrs[id], value);
        }
        skills.insert(skills.end(), rune->Skills().begin(), rune->Skills().end());
    }

    IntArray2 bonusRows;
    for (const auto& [setId, n] : sets) {
        const int32_t rowId = Wrap::Add(setId, WarAddBase);
        const auto row = ConfigTables().warAddConfigMap.GetConfig(rowId);
        if (!row)
            throw BattleError("rune set " + std::to_string(setId) + ": no war-addition row " +
                              std::to_string(rowId));
        int64_t top = -1;
        // Finds the highest tier reached; the loop below grants that tier and the ones under it.
        // With need_num 2, 4, 6 and 5 runes, top is 1 and tiers 0 and 1 count. A top of -1 grants
        // nothing.
        for (std::size_t j = row->need_num.size(); j-- > 0;) {
            if (n >= row->need_num[j]) {
                top = int64_t(j);
                break;
            }
        }
        for (int64_t k = 0; k <= top; ++k) {
            const std::size_t tier = std::size_t(k);
            if (tier >= row->addInfo.size() || tier >= row->add_skill.size()) {
                throw BattleError("war-addition row " + std::to_string(rowId) + ": tier " +
                                  std::to_string(k) + " has no addInfo or add_skill entry");
            }
            bonusRows.insert(bonusRows.end(), row->addInfo[tier].begin(), row->addInfo[tier].end());
            for (int32_t skill : row->add_skill[tier])
                if (skill != 0) skills.push_back(skill);
        }
    }
    // The rows of the sets are evaluated together and added after the ratio was applied, which
    // keeps them unscaled.
    const AttrRow bonus = AttrUtil::FormatScaleAttr(role, bonusRows);
    for (std::size_t id = 0; id < attrs.size(); ++id) attrs[id] = Wrap::Add(attrs[id], bonus[id]);
}

}  // namespace Corvane
