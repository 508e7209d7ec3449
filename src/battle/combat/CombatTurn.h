#pragma once
// The combat turn of a role: its per-frame step (frozen time, own clock, projectiles, effects,
// state, regeneration, cooldowns) and its attack cycle: choose a skill group, lock a target, walk
// into reach, pay a big skill's rage, and cast the group's sub-skills one after the other, each
// with its cast animation and lead time before it strikes. Also the big-skill requests and the
// slow-down of the other roles while one plays.
#include <cstdint>
#include <memory>

#include "battle/combat/ITurnRole.h"
#include "battle/skills/BattleEffectInfo.h"

namespace Corvane {

class CombatTurn {
public:
    static void Update(ITurnRole& role, LFloat dt);
    static void LateUpdate(ITurnRole& role);

    // The big skill group when the role may attack, has full rage and has one.
    static bool CheckBigSkill(ITurnRole& role, SkillGroupPtr& skillGroupInfo);
    // Requests the big skill for the next attack step; a checked request is refused in a
    // play-only battle. The group argument is not used.
    static void UseSkill(ITurnRole& role, const SkillGroupPtr& skillGroup, bool check);

    // One attack step; true while a skill is being cast.
    static bool Attack(const TurnRolePtr& role);
    // The same step for a role held elsewhere: hold gives a share of it, asked for only once the
    // step goes past its early answers (where most frames of most roles end).
    using Hold = TurnRolePtr (*)(ITurnRole& role);
    static bool Attack(ITurnRole& role, Hold hold);
    // The target for skill (null: the group's first) of group, or null.
    static CombatRolePtr CheckSkill(const TurnRolePtr& role, const SkillGroupPtr& group,
                                    const std::shared_ptr<SkillInfo>& skill);
    static void SearchEnemy(const TurnRolePtr& role);
    static void ReleaseSkill(const TurnRolePtr& role, const std::shared_ptr<SkillInfo>& skill);
    static void SpellSkill(const TurnRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data,
                           bool playAnim);
    static void PlaySkill(const TurnRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data,
                          bool playAnim);
    static void SubSkillOver(ITurnRole& role);

    static void LookAtDir(ITurnRole& role, const LVector3& dir);
    static void OneUseBigskill(ITurnRole& role, int64_t id);
    static void OneUsedBigskill(ITurnRole& role, int64_t id);

    // The speed rules of the big-skill count and flag: others slow to the battle's slow ratio
    // while a big skill plays; the role's own cast resets its count.
    static void SetPlayBigSkillCount(ITurnRole& role, int32_t count);
    static void SetUseBigskill(ITurnRole& role, bool value);
    // The rage a cast brings its caster: add_power x (AtkRetRage + 10000) / 10000 (64-bit
    // product, truncating), through the role's clamping write.
    static void GainRage(ITurnRole& role, int32_t addPower);

private:
    static bool AttackStep(ITurnRole& role, const TurnRolePtr* given, Hold hold);
    // PlaySkill without the check for a record played already.
    static void Play(const TurnRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data, bool playAnim);
};

}  // namespace Corvane
