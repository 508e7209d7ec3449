#pragma once
// What the combat turn needs from a role beyond targeting and hit resolution: the fields the
// turn owns, its logic timer, its action state, its skill groups, and the steps of the parts it
// calls into (effects, projectiles, moves, passives).
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/CampType.h"
#include "battle/LTimer.h"
#include "battle/combat/ICombatRole.h"
#include "battle/roles/ActionType.h"
#include "battle/skills/SkillGroupInfo.h"
#include "math/LFloat.h"

namespace Corvane {

class SkillEffect;

using SkillGroupPtr = std::shared_ptr<SkillGroupInfo>;

// The role's fields the combat turn reads and writes.
struct CombatTurnFields {
    CombatRolePtr lockTarget;    // the target of the running skill group
    SkillGroupPtr currUseSkill;  // the running skill group; null when none
    CombatRolePtr forceTarget;   // the role that taunted this one
    int32_t skillTimer = 0;      // pending release step in the role's timer; 0 when none
    int32_t skillTimer2 = 0;     // pending end-of-skill step; 0 when none
    LFloat frameCount;           // accumulator of the once-a-second step
    LFloat frameTime;            // the role's frame time of the current frame
    LFloat TimeCount;            // time on the battlefield since the role reached its place
    LFloat DelayActiveTime;      // while above 0 the role is frozen
    LFloat speedScale{true, 1000};
    LFloat _quicken{true, 1000};
    int32_t playBigSkillCount = 0;  // other roles' big skills playing now
    bool useBigskill = false;       // the role's own big-skill cast animation is playing
    bool activeBigSkill = false;    // a big skill is requested for the next attack step
    int32_t endActionSkillGroupId = -1;
    bool _isToDest = false;
    bool disposeValue = false;
    // The shown big-skill record the simulation has played already; a view's later answer
    // for the same record is ignored.
    std::weak_ptr<BattleEffectInfo> playedBigSkill;
};

class ITurnRole : public ICombatRole {
public:
    virtual CombatTurnFields& Turn() = 0;
    virtual LTimer& Timer() = 0;
    virtual RoleType Kind() const = 0;
    virtual void SetForward(const LVector3& forward) = 0;
    // A forced displacement or a flight is moving the role.
    virtual bool IsShift() const = 0;
    // Stores the speed scale of the role's frame time (a change is announced to views).
    virtual void SetSpeedScale(LFloat value) = 0;

    // Action state: whether the role has one, its step, its kind, the time spent in it, and
    // a switch.
    virtual bool HasState() const = 0;
    virtual void UpdateState(LFloat frameTime) = 0;
    virtual ActionType StateType() const = 0;
    virtual LFloat StateTimeCount() const = 0;
    virtual void SwitchState(ActionType type) = 0;

    // Skill groups.
    virtual std::vector<SkillGroupPtr>& Skills() = 0;
    virtual std::vector<SkillGroupPtr>& AddPassiveSkills() = 0;
    // The role's holders of its big and normal skill groups (of its current form), read without
    // taking a share on every step.
    virtual const SkillGroupPtr& BigSkill() const = 0;
    virtual const SkillGroupPtr& NormalSkill() const = 0;
    virtual SkillGroupPtr GetCurrSkill() = 0;
    virtual bool CanAttack() const = 0;
    virtual LFloat MoveSpeed() const = 0;
    virtual std::vector<std::shared_ptr<SkillEffect>>& TempSkillEffects() = 0;

    // Steps of other parts: projectiles, effects, the move driver, and firing a projectile.
    virtual void UpdateBullets(LFloat frameTime) = 0;
    virtual void UpdateEffects(LFloat frameTime) = 0;
    virtual void UpdateTween(LFloat frameTime) = 0;
    virtual void Shoot(const std::shared_ptr<BattleEffectInfo>& data) = 0;

    // Events whose payload is the role's id or a skill group.
    virtual void RaiseIdEvent(B_EventType type, int64_t id) = 0;
    virtual void RaiseGroupEvent(B_EventType type, const SkillGroupPtr& group) = 0;
};

using TurnRolePtr = std::shared_ptr<ITurnRole>;

}  // namespace Corvane
