/*
 * Pairs the field names of an item row with the ItemConfig members that receive them, text and
 * numbers alike.
 */
#include "framework/config/ItemConfigMap.h"

namespace Corvane {

const ConfigFieldList<ItemConfig>& ItemConfig::Fields() {
    // A function-local static: built at the first call, and valid for later callers holding the
    // reference.
    static const ConfigFieldList<ItemConfig> fields = {
        {"id", &ItemConfig::id},
        {"icon", &ItemConfig::icon},
        {"pile", &ItemConfig::pile},
        {"price", &ItemConfig::price},
        {"name", &ItemConfig::name},
        {"type", &ItemConfig::type},
        {"level", &ItemConfig::level},
        {"demandLevel", &ItemConfig::demandLevel},
        {"quality", &ItemConfig::quality},
        {"des", &ItemConfig::des},
        {"data_one", &ItemConfig::data_one},
        {"data_two", &ItemConfig::data_two},
    };
    return fields;
}

}  // namespace Corvane
