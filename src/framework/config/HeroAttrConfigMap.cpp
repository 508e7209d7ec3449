/*
 * Fetches the attribute row of one level from a table that serves heroes, monsters or devices. The
 * table type picks a key offset, the offset plus the level finds the row through the on-demand
 * cache, and its first values are copied out. A failed step logs an error and yields zeros, so
 * callers receive a full row either way.
 */
#include "framework/config/HeroAttrConfigMap.h"

#include <algorithm>
#include <string>

#include "framework/config/ConfigLog.h"
#include "math/Wrap.h"

namespace Corvane {

const ConfigFieldList<HeroAttrConfig>& HeroAttrConfig::Fields() {
    static const ConfigFieldList<HeroAttrConfig> fields = {
        {"id", &HeroAttrConfig::id},
        {"lv", &HeroAttrConfig::lv},
        {"attrs", &HeroAttrConfig::attrs},
    };
    return fields;
}

int32_t HeroAttrConfigMap::KeyOffset(int32_t type) {
    switch (type) {
        case 1:
            return 20200000;
        case 2:
            return 21500000;
        case 3:
            return 21800000;
        default:
            return 0;
    }
}

AttrRow HeroAttrConfigMap::GetHeroAttr(int32_t lv) {
    AttrRow result{};
    // A type 2 table asked for level 5 looks up 21500005.
    const int32_t key = Wrap::Add(lv, KeyOffset(type));
    // Null also stands for a row that exists but did not convert, so the message below covers both
    // cases.
    const std::shared_ptr<const HeroAttrConfig> row = Lookup(key);
    if (!row) {
        ConfigLog::Error(TableName() + ": no row " + std::to_string(key) + " (level " + std::to_string(lv) +
                         "); an all-zero attribute row is used");
        return result;
    }
    if (row->attrs.size() < result.size()) {
        ConfigLog::Error(TableName() + ": row " + std::to_string(key) + " field attrs holds " +
                         std::to_string(row->attrs.size()) + " values, " + std::to_string(result.size()) +
                         " needed; an all-zero attribute row is used");
        return result;
    }
    // The size check above keeps this copy in bounds; values beyond the result's size are ignored.
    std::copy_n(row->attrs.begin(), result.size(), result.begin());
    return result;
}

}  // namespace Corvane
