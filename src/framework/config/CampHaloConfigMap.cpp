/*
 * Stores each converted halo under its camp number, the key GetConfig searches by, and reports a
 * miss as an error.
 */
#include "framework/config/CampHaloConfigMap.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

const ConfigFieldList<CampHaloConfig>& CampHaloConfig::Fields() {
    static const ConfigFieldList<CampHaloConfig> fields = {
        {"id", &CampHaloConfig::id},
        {"camp", &CampHaloConfig::camp},
        {"number", &CampHaloConfig::number},
        {"buff", &CampHaloConfig::buff},
    };
    return fields;
}

std::shared_ptr<const CampHaloConfig> CampHaloConfigMap::GetConfig(int32_t camp) const {
    return FindOrLog(camp, ConfigLog::MissError, "no camphalo type:");
}

ConfigStatus CampHaloConfigMap::Add(std::string_view, CampHaloConfig&& row, std::size_t line) {
    // Copied out first because the next statement moves the row; a row with id 9 and camp 3 goes
    // under 3.
    const int32_t key = row.camp;
    return Insert(key, std::make_shared<const CampHaloConfig>(std::move(row)), line);
}

}  // namespace Corvane
