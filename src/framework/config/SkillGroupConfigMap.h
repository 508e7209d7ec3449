#pragma once
// Skill groups ("skill.conf"), parsed on demand.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/config/OnDemandConfig.h"

namespace Corvane {

// Row of "skill.conf": a skill group.
struct SkillGroupConfig {
    int32_t id = 0;
    IntArray type_con;
    IntArray fight;  // combat scale per unlock step
    IntArray2 value;
    int32_t distance = 0;  // reach in ten-thousandths
    IntArray2 subskill;    // sub-skill ids per unlock step (groups of type 1)
    int32_t cooldown = 0;  // milliseconds
    IntArray unlock;       // role levels at which the steps unlock
    int32_t type = 0;      // 1: casts sub-skills; otherwise passive actions
    int32_t sub_type = 0;  // 1: big skill; for passive groups the trigger kind
    IntArray trigger_skill;
    IntArray2 passive_action;  // passive action ids per unlock step
    int32_t time_act = 0;      // minimum action time, milliseconds
    int32_t force = 0;         // 1: forced

    static const ConfigFieldList<SkillGroupConfig>& Fields();
};

class SkillGroupConfigMap : public OnDemandConfig<SkillGroupConfig> {
public:
    // The row of `id`, converted at its first lookup and kept; nothing when there is none.
    std::shared_ptr<const SkillGroupConfig> GetConfig(int32_t id) { return Lookup(id); }
};

}  // namespace Corvane
