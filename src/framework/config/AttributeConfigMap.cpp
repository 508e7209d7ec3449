/*
 * Builds the weights in a local array and publishes them only when the whole file converts. The
 * member is emptied first, so a failed load leaves no weights. The optional AttrUtilInit hook runs
 * last, and only on success.
 */
#include "framework/config/AttributeConfigMap.h"

#include <string>

#include "framework/config/ConfigLog.h"
#include "framework/config/ConstDefine.h"

namespace Corvane {

const ConfigFieldList<AttributeConfigMap::AttributeConfig>& AttributeConfigMap::AttributeConfig::Fields() {
    static const ConfigFieldList<AttributeConfig> fields = {
        {"id", &AttributeConfig::id},
        {"fight", &AttributeConfig::fight},
    };
    return fields;
}

ConfigStatus AttributeConfigMap::Initialize(std::string_view jsonData) {
    attrCombat.clear();
    std::vector<int32_t> weights(std::size_t(ConstDefine::AttrCount), 0);
    ConfigStatus status = ConvertConfigFile<AttributeConfig>(
        jsonData, [&](std::string_view name, AttributeConfig&& row, std::size_t line) {
            // The id indexes the array directly, so it is checked first; a bad row is skipped
            // while the load goes on.
            if (row.id < 0 || row.id >= ConstDefine::AttrCount) {
                ConfigLog::Error(TableName() + ": row " + std::string(name) + " (line " +
                                 std::to_string(line) + ") field id: attribute " + std::to_string(row.id) +
                                 " outside 0.." + std::to_string(ConstDefine::AttrCount - 1) +
                                 "; row refused");
            } else {
                // A repeated id overwrites the earlier weight.
                weights[std::size_t(row.id)] = row.fight;
            }
            return ConfigStatus::Ok();
        });
    if (!status) return status;
    attrCombat = std::move(weights);
    if (AttrUtilInit) AttrUtilInit(attrCombat);
    return status;
}

}  // namespace Corvane
