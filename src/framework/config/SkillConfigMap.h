#pragma once
// Sub-skills ("subskill.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "subskill.conf": one sub-skill.
struct SkillConfig {
    int32_t id = 0;
    int32_t directivity = 0;
    int32_t tar_type = 0;  // target kind
    int32_t tar_param = 0;
    int32_t tar_subtype = 0;  // target filter
    int32_t tar_num = 0;      // most targets collected
    int32_t range_type = 0;   // range shape
    IntArray range_param;
    int32_t tremble = 0;
    IntArray eff_group;  // skill effect ids
    IntArray2 odds;      // effect odds, one row per skill level
    int32_t bullet = 0;
    int32_t bullet_mode = 0;
    int32_t bullet_type = 0;
    std::string bullet_image;  // projectile asset
    int32_t bullet_dip = 0;
    std::string bullet_line;
    int32_t bullet_speed = 0;
    int32_t cast_animation = 0;  // milliseconds
    int32_t cast_leadtime = 0;   // milliseconds
    StringArray cast_action;     // animation names
    std::string cast_image;
    std::string cast_effect;
    std::string operative_image;
    int32_t point_play = 0;
    int32_t add_power = 0;  // rage gained by the caster
    int32_t end_efforact = 0;
    IntArray delay;
    int32_t follow = 0;
    IntArray damage_value;  // damage factor per skill level

    static const ConfigFieldList<SkillConfig>& Fields();
};

class SkillConfigMap : public OnDemandConfig<SkillConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const SkillConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
