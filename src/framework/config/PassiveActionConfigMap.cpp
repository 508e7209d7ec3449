/*
 * Pairs the field names of a passive action row with PassiveActionConfig members, both single
 * numbers and number lists.
 */
#include "framework/config/PassiveActionConfigMap.h"

namespace Corvane {

const ConfigFieldList<PassiveActionConfig>& PassiveActionConfig::Fields() {
    // Built at the first call and returned by reference, so later calls reuse the same list.
    static const ConfigFieldList<PassiveActionConfig> fields = {
        {"skillGroupId", &PassiveActionConfig::skillGroupId},
        {"id", &PassiveActionConfig::id},
        {"type", &PassiveActionConfig::type},
        {"tar_type", &PassiveActionConfig::tar_type},
        {"tar_subtype", &PassiveActionConfig::tar_subtype},
        {"tar_param", &PassiveActionConfig::tar_param},
        {"value", &PassiveActionConfig::value},
        {"damage_value", &PassiveActionConfig::damage_value},
    };
    return fields;
}

}  // namespace Corvane
