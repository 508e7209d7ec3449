/*
 * Ties the text keys of a skill effect row to the SkillEffectConfig members that hold the values,
 * so that generic code can reach the fields by name.
 */
#include "framework/config/SkillEffectConfigMap.h"

namespace Corvane {

// The list is built at the first call and shared by later ones. Initialisation of a function-local
// static is thread-safe, so concurrent first calls still build it once.
const ConfigFieldList<SkillEffectConfig>& SkillEffectConfig::Fields() {
    // An entry pairs a key with a pointer to member and so carries the member's type as well:
    // sub_effect is an IntArray, eff_param an IntArray2. The compiler checks the member but not
    // the quoted text, so renaming a member does not change its key.
    static const ConfigFieldList<SkillEffectConfig> fields = {
        {"id", &SkillEffectConfig::id},
        {"buff_icon", &SkillEffectConfig::buff_icon},
        {"eff_target", &SkillEffectConfig::eff_target},
        {"eff_type", &SkillEffectConfig::eff_type},
        {"eff_type1", &SkillEffectConfig::eff_type1},
        {"eff_param", &SkillEffectConfig::eff_param},
        {"eff_level", &SkillEffectConfig::eff_level},
        {"buff_type", &SkillEffectConfig::buff_type},
        {"buff_type1", &SkillEffectConfig::buff_type1},
        {"special_buff", &SkillEffectConfig::special_buff},
        {"first_injury", &SkillEffectConfig::first_injury},
        {"superposition", &SkillEffectConfig::superposition},
        {"duration", &SkillEffectConfig::duration},
        {"interval", &SkillEffectConfig::interval},
        {"point_play", &SkillEffectConfig::point_play},
        {"eff_one_off", &SkillEffectConfig::eff_one_off},
        {"hit_image", &SkillEffectConfig::hit_image},
        {"point_hit", &SkillEffectConfig::point_hit},
        {"buff_image", &SkillEffectConfig::buff_image},
        {"point_buff_image", &SkillEffectConfig::point_buff_image},
        {"add_power", &SkillEffectConfig::add_power},
        {"tremble_role", &SkillEffectConfig::tremble_role},
        {"last_times", &SkillEffectConfig::last_times},
        {"eff_critical", &SkillEffectConfig::eff_critical},
        {"sub_effect", &SkillEffectConfig::sub_effect},
        {"skins", &SkillEffectConfig::skins},
        {"start_image", &SkillEffectConfig::start_image},
        {"end_image", &SkillEffectConfig::end_image},
        {"refresh", &SkillEffectConfig::refresh},
        {"effectmode_size", &SkillEffectConfig::effectmode_size},
        {"type_link", &SkillEffectConfig::type_link},
    };
    return fields;
}

}  // namespace Corvane
