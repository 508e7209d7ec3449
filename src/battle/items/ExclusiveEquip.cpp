/*
 * Derives attributes and skills of exclusive gear from a level, for roles of type 3 only. The
 * constructor fetches the config row; UpdateLv then grows each attribute row by the level, has
 * AttrUtil evaluate the rows against the role, and picks one skill tier. No values are computed
 * until UpdateLv is called.
 */
#include "battle/items/ExclusiveEquip.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/items/AttrUtil.h"
#include "battle/items/IEquipWearer.h"
#include "battle/skills/ConfigTables.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

// A single-precision value truncated toward zero into 32 bits; out of range or not a number it
// gives the most negative value, as the target platform's conversion does.
int32_t TruncToInt32(float f) {
    // Checked before the cast, which C++ leaves undefined for such values. NaN is the one value
    // unequal to itself; -2147483648 still fits, while 2147483648 does not.
    if (!(f == f) || f >= 2147483648.0f || f < -2147483648.0f) return INT32_MIN;
    return int32_t(f);
}

}  // namespace

ExclusiveEquip::ExclusiveEquip(const IEquipWearer* role) : role(role) {
    if (RoleType() == 3) config = ConfigTables().exclusiveConfigMap.GetConfig(role->Config()->equip_one);
}

int32_t ExclusiveEquip::RoleType() const {
    if (!role) throw BattleError("exclusive gear without its role");
    const auto row = role->Config();
    if (!row) throw BattleError("exclusive gear: the role has no config row");
    return row->role_type;
}

void ExclusiveEquip::UpdateLv(int32_t level) {
    Lv = level;
    attrs.fill(0);
    // A negative level leaves the attributes at zero and returns before the role is consulted.
    if (level < 0 || RoleType() != 3) return;
    const std::string where = "exclusive gear " + std::to_string(role->Config()->equip_one);
    if (!config) throw BattleError(where + ": no row in the exclusive table");

    IntArray2 rows;
    for (std::size_t i = 0; i < config->attrss.size(); ++i) {
        const IntArray& row = config->attrss[i];
        if (row.size() < 3 || i >= config->attrss_plus.size()) {
            throw BattleError(where + ": attribute row " + std::to_string(i) +
                              " is short or has no attrss_plus");
        }
        // At level 10 with an attrss_plus of 500, growth is 5000. A kind 2 row of 300 becomes
        // 5300, growth being added; a kind 1 row of 200 is multiplied by 1.5 and becomes 300.
        const int32_t growth = Wrap::Mul(level, config->attrss_plus[i]);
        int32_t value = 0;
        if (row[1] == 2) {
            value = Wrap::Add(row[2], growth);
        } else if (row[1] == 1) {
            // Single precision throughout, as the stored results were computed.
            const float factor = 1.0f + float(growth) * ConstDefine::TEN_THOUSANDTH;
            value = TruncToInt32(factor * float(row[2]));
        }
        // Another kind is passed on with value 0, and FormatScaleAttr skips it.
        rows.push_back({row[0], row[1], value});
    }
    attrs = AttrUtil::FormatScaleAttr(role, rows);

    skills.clear();
    removeSkills.clear();
    std::size_t tier = 0;
    // The last threshold not above the level wins: with 1, 10 and 20, level 15 gives tier 1. If
    // none fits, tier stays 0.
    for (std::size_t t = config->skill_one.size(); t-- > 0;) {
        if (config->skill_one[t] <= level) {
            tier = t;
            break;
        }
    }
    if (tier >= config->skill_start.size() || tier >= config->skill_change.size()) {
        throw BattleError(where + ": no skill_start or skill_change entry " + std::to_string(tier));
    }
    // The chosen tier replaces both lists whole; lower tiers do not add to it, unlike the rune
    // sets' tiers.
    skills = config->skill_start[tier];
    removeSkills = config->skill_change[tier];
}

const IntArray2& ExclusiveEquip::ScaleAttrs() const {
    throw BattleError("ExclusiveEquip.ScaleAttrs is not implemented");
}

}  // namespace Corvane
