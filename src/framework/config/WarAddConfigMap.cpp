/*
 * Ties the four members of WarAddConfig to their text keys, in one list built at the first Fields
 * call.
 */
#include "framework/config/WarAddConfigMap.h"

namespace Corvane {

const ConfigFieldList<WarAddConfig>& WarAddConfig::Fields() {
    static const ConfigFieldList<WarAddConfig> fields = {
        {"id", &WarAddConfig::id},
        {"need_num", &WarAddConfig::need_num},
        {"addInfo", &WarAddConfig::addInfo},
        {"add_skill", &WarAddConfig::add_skill},
    };
    return fields;
}

}  // namespace Corvane
