/*
 * Ties the JSON member names of an exclusive equipment row to its fields, in a list built once at
 * the first call and shared afterwards.
 */
#include "framework/config/ExclusiveConfigMap.h"

namespace Corvane {

const ConfigFieldList<ExclusiveConfig>& ExclusiveConfig::Fields() {
    static const ConfigFieldList<ExclusiveConfig> fields = {
        {"id", &ExclusiveConfig::id},
        {"attrss", &ExclusiveConfig::attrss},
        {"attrss_plus", &ExclusiveConfig::attrss_plus},
        {"skill_one", &ExclusiveConfig::skill_one},
        {"skill_start", &ExclusiveConfig::skill_start},
        {"skill_change", &ExclusiveConfig::skill_change},
    };
    return fields;
}

}  // namespace Corvane
