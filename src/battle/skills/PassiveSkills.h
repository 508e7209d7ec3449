#pragma once
// Passive skills: a role's passive groups wait on a trigger point, test their conditions, and run
// their actions (cast skills, apply effects, change attributes, modify the running hit, heal or
// shift damage). The condition test also guards the active groups the skill choice picks.
#include <cstdint>
#include <memory>

#include "battle/skills/IPassiveRole.h"
#include "battle/skills/PassiveTrigType.h"

namespace Corvane {

class PassiveSkillInfo;

class PassiveSkills {
public:
    // Runs the role's passives of the trigger; data: the record of the moment, or null.
    static void ExcutePassiveTrig(IPassiveRole& role, PassiveTrigType trigType,
                                  const std::shared_ptr<BattleEffectInfo>& data);
    // All conditions of the group hold. data may be null (the skill choice) for conditions that do
    // not read the record; one that does raises a BattleError, as do parameter lists too short.
    static bool ExcutePassiveCondition(IPassiveRole& role, SkillGroupInfo& skill,
                                       const std::shared_ptr<BattleEffectInfo>& data);
    static void ExcutePassiveAction(IPassiveRole& role, PassiveTrigType trigType,
                                    const PassiveSkillInfo& passiveSkill,
                                    const std::shared_ptr<BattleEffectInfo>& data);
    // The first role of the pool whose hero config id is heroId, or null.
    static PassiveRolePtr HeroInTeam(IPassiveRole& role, int32_t heroId, int32_t type);

private:
    static bool Condition(IPassiveRole& role, SkillGroupInfo& skill, int32_t type, const IntArray& p,
                          const std::shared_ptr<BattleEffectInfo>& data);
};

}  // namespace Corvane
