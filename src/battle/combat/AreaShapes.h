#pragma once
// The area of a landing sub-skill: the roles of its target pool inside a circle or sector, a
// rectangle, the whole pool up to a count, or only the aimed-at role. Exact fixed point; the
// roles come out in pool order, the aimed-at role first where it is kept.
#include "battle/combat/ICombatRole.h"

namespace Corvane {

class BattleEffectInfo;

class AreaShapes {
public:
    // Appends to targets (or empties it) by the area of data's sub-skill, cast by caster. A
    // record without a skill leaves targets empty.
    static void RangeTargets(const CombatRolePtr& caster, const BattleEffectInfo& data,
                             CombatRoleList& targets);
    // A new list filled by RangeTargets.
    static CombatRoleList GetSkillTargets(const CombatRolePtr& caster, const BattleEffectInfo& data);
    // Always the zero vector; kept for callers that expect it.
    static LVector3 ChangeAbsolute2Relative(const LVector3& originPoint, const LVector3& directionPoint,
                                            const LVector3& changePoint);
};

}  // namespace Corvane
