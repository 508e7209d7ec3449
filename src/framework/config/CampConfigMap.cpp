/*
 * Maps the JSON member names of a camp row to its fields and files each row under type, not id.
 */
#include "framework/config/CampConfigMap.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

const ConfigFieldList<CampConfig>& CampConfig::Fields() {
    static const ConfigFieldList<CampConfig> fields = {
        {"id", &CampConfig::id},     {"type", &CampConfig::type}, {"icon", &CampConfig::icon},
        {"name", &CampConfig::name}, {"des", &CampConfig::des},   {"buff", &CampConfig::buff},
    };
    return fields;
}

std::shared_ptr<const CampConfig> CampConfigMap::GetConfig(int32_t id) const {
    return FindOrLog(id, ConfigLog::MissInfo, "no camp id:");
}

ConfigStatus CampConfigMap::Add(std::string_view, CampConfig&& row, std::size_t line) {
    // Read before the row is moved away: a row with id 7 and type 2 is found by GetConfig(2).
    const int32_t key = row.type;
    return Insert(key, std::make_shared<const CampConfig>(std::move(row)), line);
}

}  // namespace Corvane
