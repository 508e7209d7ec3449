/*
 * Ties the JSON member names of an equipment row to its fields; a member not listed here is
 * ignored by the mapper.
 */
#include "framework/config/EquipConfigMap.h"

namespace Corvane {

const ConfigFieldList<EquipConfig>& EquipConfig::Fields() {
    static const ConfigFieldList<EquipConfig> fields = {
        {"id", &EquipConfig::id},
        {"attribute", &EquipConfig::attribute},
        {"camp_other_id", &EquipConfig::camp_other_id},
        {"camp_other_value", &EquipConfig::camp_other_value},
        {"skill_list", &EquipConfig::skill_list},
    };
    return fields;
}

}  // namespace Corvane
