/*
 * Holds one weight per attribute and uses it to score attribute rows; it also sums config rows
 * into an attribute row and parses integers separated by asterisks. The weights are shared static
 * state and stay zero until an Init runs, directly or through the hook BindConfig installs, so
 * scores are 0 before that.
 */
#include "battle/items/AttrUtil.h"

#include <charconv>
#include <string>

#include "battle/BattleError.h"
#include "battle/items/BaseItem.h"
#include "battle/items/IEquipWearer.h"
#include "battle/skills/ConfigTables.h"
#include "math/Wrap.h"

namespace Corvane {

std::array<int64_t, ConstDefine::AttrCount> AttrUtil::attrCombat{};

void AttrUtil::Init(std::span<const int32_t> weights) {
    // Reset first, so that a shorter weight list leaves zeros and not old values behind.
    attrCombat.fill(0);
    for (std::size_t i = 0; i < weights.size() && i < attrCombat.size(); ++i) attrCombat[i] = weights[i];
}

void AttrUtil::Init() { Init(ConfigTables().attributeConfigMap.GetAttrCombat()); }

void AttrUtil::BindConfig() {
    AttributeConfigMap::AttrUtilInit = [](std::span<const int32_t> weights) { Init(weights); };
}

int32_t AttrUtil::FormatAttrCombat(const AttrRow& attrs) {
    int64_t sum = 0;
    for (std::size_t i = 0; i < attrs.size(); ++i)
        sum = Wrap::Add64(sum, Wrap::Mul64(attrs[i], attrCombat[i]));
    // Weights are ten-thousandths: a value of 200 at weight 15000 adds 300. Dividing once after
    // the sum keeps the fractions of small terms.
    return Wrap::DivLow32(sum, 10000);
}

AttrRow AttrUtil::FormatScaleAttr(const IEquipWearer* role, const IntArray2& rows) {
    AttrRow result{};
    for (const IntArray& row : rows) {
        // Malformed rows and other kinds are dropped before their attribute id is looked at.
        if (row.size() != 3) continue;
        const int32_t kind = row[1];
        if (kind != 1 && kind != 2) continue;
        const std::size_t id = AttrIndex(row[0], "attribute row");
        if (kind == 1) {
            result[id] = Wrap::Add(result[id], row[2]);
            continue;
        }
        if (!role) throw BattleError("attribute row of kind 2 without a role");
        const int64_t base = role->GetBaseAttr(RoleAttrType(row[0]));
        // Works from the role's base value, so earlier rows do not compound: 500 on a base of 2000
        // adds 100.
        result[id] = Wrap::Add(result[id], Wrap::DivLow32(int64_t(row[2]) * base, 10000));
    }
    return result;
}

IntArray AttrUtil::ToIntArray(std::string_view text) {
    IntArray values;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('*', start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        // from_chars accepts a minus sign but no plus.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int32_t value = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // An empty piece raises too, so empty text or a trailing asterisk is an error; the pointer
        // check rejects leftovers as in 12a.
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) {
            throw BattleError("ToIntArray: \"" + std::string(piece) + "\" is not a 32-bit integer");
        }
        values.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

}  // namespace Corvane
