/*
 * Names the members of SkillGroupConfig under their text keys, for generic code that handles a row
 * field by field.
 */
#include "framework/config/SkillGroupConfigMap.h"

namespace Corvane {

const ConfigFieldList<SkillGroupConfig>& SkillGroupConfig::Fields() {
    // Nothing derives this list from the struct, so a new member needs its own entry here; the 14
    // entries cover the 14 members.
    static const ConfigFieldList<SkillGroupConfig> fields = {
        {"id", &SkillGroupConfig::id},
        {"type_con", &SkillGroupConfig::type_con},
        {"fight", &SkillGroupConfig::fight},
        {"value", &SkillGroupConfig::value},
        {"distance", &SkillGroupConfig::distance},
        {"subskill", &SkillGroupConfig::subskill},
        {"cooldown", &SkillGroupConfig::cooldown},
        {"unlock", &SkillGroupConfig::unlock},
        {"type", &SkillGroupConfig::type},
        {"sub_type", &SkillGroupConfig::sub_type},
        {"trigger_skill", &SkillGroupConfig::trigger_skill},
        {"passive_action", &SkillGroupConfig::passive_action},
        {"time_act", &SkillGroupConfig::time_act},
        {"force", &SkillGroupConfig::force},
    };
    return fields;
}

}  // namespace Corvane
