/*
 * Builds attribute growth rows for a quality grade. Both public getters go through Pairs,
 * differing only in which list of the row they read, so key building, error handling and the pair
 * checks are shared. The result starts at zero and is filled sparsely.
 */
#include "framework/config/HeroQualityUpMap.h"

#include <string>

#include "framework/config/ConfigLog.h"
#include "math/Wrap.h"

namespace Corvane {

const ConfigFieldList<HeroQualityUpConfig>& HeroQualityUpConfig::Fields() {
    static const ConfigFieldList<HeroQualityUpConfig> fields = {
        {"id", &HeroQualityUpConfig::id},
        {"Growth", &HeroQualityUpConfig::Growth},
        {"addGrowth", &HeroQualityUpConfig::addGrowth},
    };
    return fields;
}

int32_t HeroQualityUpMap::KeyOffset(int32_t type) {
    switch (type) {
        case 1:
            return 21700000;
        case 3:
            return 21900000;
        default:
            return 0;
    }
}

AttrRow HeroQualityUpMap::GetAttrUp(int32_t, int32_t quality) {
    return Pairs(quality, &HeroQualityUpConfig::Growth, "Growth");
}

AttrRow HeroQualityUpMap::GetAttrUpAdd(int32_t, int32_t quality) {
    return Pairs(quality, &HeroQualityUpConfig::addGrowth, "addGrowth");
}

AttrRow HeroQualityUpMap::Pairs(int32_t quality, IntArray2 HeroQualityUpConfig::*pairs, const char* field) {
    AttrRow result{};
    // For type 1, quality 4 gives key 21700004; a type without an offset looks up the bare
    // quality.
    const int32_t key = Wrap::Add(quality, KeyOffset(type));
    const std::shared_ptr<const HeroQualityUpConfig> row = Lookup(key);
    if (!row) {
        ConfigLog::Error(TableName() + ": no row " + std::to_string(key) + " (quality " +
                         std::to_string(quality) + "); an all-zero growth row is used");
        return result;
    }
    // The member pointer selects Growth or addGrowth; pairs [3, 50] and [3, 80] leave 80 at index
    // 3, not their sum.
    for (const IntArray& pair : (*row).*pairs) {
        // The size test comes first so that pair[0] is not read from an empty pair; the negative
        // test matters because the cast below would turn -1 into a huge index.
        if (pair.size() < 2 || pair[0] < 0 || pair[0] >= ConstDefine::AttrCount) {
            ConfigLog::Error(TableName() + ": row " + std::to_string(key) + " field " + field + ": pair " +
                             (pair.empty() ? std::string("[]") : std::to_string(pair[0])) +
                             " refused, an attribute id 0.." + std::to_string(ConstDefine::AttrCount - 1) +
                             " and a value are needed");
            continue;
        }
        result[std::size_t(pair[0])] = pair[1];
    }
    return result;
}

}  // namespace Corvane
