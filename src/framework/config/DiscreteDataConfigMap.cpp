/*
 * Stores the parameter rows of each record under the id in its own field; the name of the JSON
 * member plays no part.
 */
#include "framework/config/DiscreteDataConfigMap.h"

#include "framework/config/ConfigLog.h"

namespace Corvane {

const ConfigFieldList<DiscreteDataConfig>& DiscreteDataConfig::Fields() {
    static const ConfigFieldList<DiscreteDataConfig> fields = {
        {"id", &DiscreteDataConfig::id},
        {"param", &DiscreteDataConfig::param},
    };
    return fields;
}

std::shared_ptr<const IntArray2> DiscreteDataConfigMap::GetConfig(int32_t id) const {
    return FindOrLog(id, ConfigLog::MissInfo, "no data id:");
}

ConfigStatus DiscreteDataConfigMap::Add(std::string_view, DiscreteDataConfig&& row, std::size_t line) {
    // The rows are moved into a shared const object, so filling the table copies no arrays.
    return Insert(row.id, std::make_shared<const IntArray2>(std::move(row.param)), line);
}

}  // namespace Corvane
