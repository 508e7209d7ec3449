/*
 * Pairs the field names of a skill row with the SkillConfig members that hold them, from targeting
 * and range through bullets and casting to damage.
 */
#include "framework/config/SkillConfigMap.h"

namespace Corvane {

const ConfigFieldList<SkillConfig>& SkillConfig::Fields() {
    // Built once, at the first call, and returned by const reference, so callers share one list
    // and cannot alter it. Entries bind by member pointer and not by position: tar_param may stand
    // before tar_subtype here whatever the order in the struct. Renaming a member leaves its
    // string as it was, so the two can be changed independently.
    static const ConfigFieldList<SkillConfig> fields = {
        {"id", &SkillConfig::id},
        {"directivity", &SkillConfig::directivity},
        {"tar_type", &SkillConfig::tar_type},
        {"tar_param", &SkillConfig::tar_param},
        {"tar_subtype", &SkillConfig::tar_subtype},
        {"tar_num", &SkillConfig::tar_num},
        {"range_type", &SkillConfig::range_type},
        {"range_param", &SkillConfig::range_param},
        {"tremble", &SkillConfig::tremble},
        {"eff_group", &SkillConfig::eff_group},
        {"odds", &SkillConfig::odds},
        {"bullet", &SkillConfig::bullet},
        {"bullet_mode", &SkillConfig::bullet_mode},
        {"bullet_type", &SkillConfig::bullet_type},
        {"bullet_image", &SkillConfig::bullet_image},
        {"bullet_dip", &SkillConfig::bullet_dip},
        {"bullet_line", &SkillConfig::bullet_line},
        {"bullet_speed", &SkillConfig::bullet_speed},
        {"cast_animation", &SkillConfig::cast_animation},
        {"cast_leadtime", &SkillConfig::cast_leadtime},
        {"cast_action", &SkillConfig::cast_action},
        {"cast_image", &SkillConfig::cast_image},
        {"cast_effect", &SkillConfig::cast_effect},
        {"operative_image", &SkillConfig::operative_image},
        {"point_play", &SkillConfig::point_play},
        {"add_power", &SkillConfig::add_power},
        {"end_efforact", &SkillConfig::end_efforact},
        {"delay", &SkillConfig::delay},
        {"follow", &SkillConfig::follow},
        {"damage_value", &SkillConfig::damage_value},
    };
    return fields;
}

}  // namespace Corvane
