#pragma once
// Sub-skills and effect rows built in place for the combat tests.
#include <memory>

#include "battle/skills/SkillInfo.h"
#include "framework/config/SkillConfigMap.h"
#include "framework/config/SkillEffectConfigMap.h"

namespace Corvane::Doubles {

// A sub-skill at level 0 whose row stays editable through `row`.
struct TestSkill {
    std::shared_ptr<SkillConfig> row;
    std::shared_ptr<SkillInfo> skill;
};

inline TestSkill MakeSkill(int32_t id = 500) {
    auto row = std::make_shared<SkillConfig>();
    row->id = id;
    row->range_type = 1;
    row->odds = {{}};
    row->damage_value = {10000};
    auto skill = std::make_shared<SkillInfo>(row, 0);
    return {row, skill};
}

}  // namespace Corvane::Doubles
