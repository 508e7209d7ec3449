#pragma once
// Skill effects ("skilleffect.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "skilleffect.conf": a buff or hit effect. Also built in code.
struct SkillEffectConfig {
    int32_t id = 0;
    std::string buff_icon;
    int32_t eff_target = 0;
    int32_t eff_type = 0;  // effect kind
    int32_t eff_type1 = 0;
    IntArray2 eff_param;
    int32_t eff_level = 0;
    int32_t buff_type = 0;
    int32_t buff_type1 = 0;
    IntArray special_buff;
    int32_t first_injury = 0;
    int32_t superposition = 0;  // maximum stacks
    int32_t duration = 0;       // milliseconds; -1 without end, 0 instant
    int32_t interval = 0;       // tick interval, milliseconds
    int32_t point_play = 0;
    std::string eff_one_off;
    std::string hit_image;
    int32_t point_hit = 0;
    std::string buff_image;
    int32_t point_buff_image = 0;
    int32_t add_power = 0;
    int32_t tremble_role = 0;
    int32_t last_times = 0;
    int32_t eff_critical = 0;
    IntArray sub_effect;  // further effect ids
    StringArray skins;
    std::string start_image;
    std::string end_image;
    int32_t refresh = 0;
    int32_t effectmode_size = 0;
    int32_t type_link = 0;

    static const ConfigFieldList<SkillEffectConfig>& Fields();
};

class SkillEffectConfigMap : public OnDemandConfig<SkillEffectConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const SkillEffectConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
