/*
 * Runs one role's turn in battle. Update advances the role's clock, timer, effects and cooldowns;
 * Attack chooses or continues a skill group through SearchEnemy and CheckSkill and releases its
 * sub-skills one at a time. ReleaseSkill builds the effect record, SpellSkill handles the
 * announcement of a big skill, and Play puts the hit on the role's timer, after which SubSkillOver
 * moves the group on. The choice lives between calls in the role's CombatTurnFields, chiefly
 * currUseSkill, lockTarget and the two timer ids.
 */
#include "battle/combat/CombatTurn.h"

#include <string>

#include "battle/BattleError.h"
#include "battle/BattleLog.h"
#include "battle/BattleMgr.h"
#include "battle/BattlePool.h"
#include "battle/combat/HitResolution.h"
#include "battle/combat/ICombatBattle.h"
#include "battle/combat/TargetPools.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillInfo.h"
#include "math/Wrap.h"

namespace Corvane {

namespace {

using A = RoleAttrType;

void ToIdle(ITurnRole& role) {
    if (role.StateType() != ActionType::Idle) role.SwitchState(ActionType::Idle);
}

// amount x (r + 10000) / 10000 added to an attribute, through the role's clamping write.
void AddRatio(ITurnRole& role, A attr, int32_t amount, int32_t ratio) {
    // An amount of 200 with ratio 500 adds 200 x 10500 / 10000 = 210. The product is taken in 64
    // bits because 300000 x 10000 already exceeds 32.
    const int64_t add = Wrap::Div64(Wrap::Mul64(amount, Wrap::Add(ratio, 10000)), 10000);
    role.UpdateAttr(attr, Wrap::Low32(Wrap::Add64(role.GetAttr(attr), add)));
}

void CancelTimers(ITurnRole& role) {
    CombatTurnFields& f = role.Turn();
    // Id 0 means no call is pending; both ids are zeroed below so that a later cancel cannot
    // remove them again.
    if (f.skillTimer != 0) role.Timer().Remove(f.skillTimer);
    if (f.skillTimer2 != 0) role.Timer().Remove(f.skillTimer2);
    f.skillTimer = 0;
    f.skillTimer2 = 0;
}

bool Selectable(const CombatRolePtr& r) { return r && r->CanSelect(); }

// The role's big skill when it may cast it now (it may attack, its rage is full); null otherwise.
const SkillGroupPtr* ReadyBigSkill(ITurnRole& role) {
    // Roles without a big skill (pets, summons) answer before the attack and rage checks.
    const SkillGroupPtr& big = role.BigSkill();
    if (!big || !role.CanAttack() || role.GetAttr(A::CurrentRage) < role.GetAttr(A::MaxRage)) return nullptr;
    return &big;
}

// Defenders announce their big skills only where the battle shows them.
bool Announces(ITurnRole& role) {
    ICombatBattle* battle = role.Battle();
    // A defender without a battle stays silent; other sides announce in any case.
    return role.Side() != CampType::Def || (battle && battle->DefSkillCast());
}

}  // namespace

// The count is of other roles' big skills in progress: this role is slowed while it is 1 or more
// and returns to normal speed at 0.
void CombatTurn::SetPlayBigSkillCount(ITurnRole& role, int32_t count) {
    CombatTurnFields& f = role.Turn();
    f.playBigSkillCount = count;
    role.SetSpeedScale(count < 1 ? LFloat::one : BattleMgr::SlowRatio);
}

void CombatTurn::SetUseBigskill(ITurnRole& role, bool value) {
    role.Turn().useBigskill = value;
    // The caster itself must not be slowed, so whatever count it had gathered is dropped.
    if (value) SetPlayBigSkillCount(role, 0);
}

void CombatTurn::Update(ITurnRole& role, LFloat dt) {
    CombatTurnFields& f = role.Turn();
    if (f.disposeValue || role.IsDie()) return;
    // The start delay swallows whole frames: time left over in the frame that ends it is not
    // passed on, and _quicken does not shorten it.
    if (f.DelayActiveTime > 0) {
        f.DelayActiveTime -= dt * f.speedScale;
        return;
    }
    f.frameTime = dt * (f.speedScale * f._quicken);
    role.Timer().Update(f.frameTime);
    role.UpdateBullets(f.frameTime);
    // During its own big skill a role goes no further, so effects, state and cooldowns stand
    // still. The timer must run before this return, because the call that clears useBigskill waits
    // on it; otherwise the role would stay frozen.
    if (f.useBigskill) return;
    role.UpdateEffects(f.frameTime);
    if (role.HasState()) {
        role.UpdateState(f.frameTime);
        f.frameCount += f.frameTime;
        if (f.frameCount >= 1) {
            // Subtracts one instead of zeroing, so the excess carries over: 0.95 + 0.1 leaves 0.05
            // towards the next period.
            f.frameCount -= LFloat::one;
            role.Passive(PassiveTrigger::PeriodTime, nullptr);
            // Regeneration is RegenHP scaled by BeHealEnh; pets and roles in the Fail state get
            // none.
            if (role.Kind() != RoleType::PET && role.StateType() != ActionType::Fail)
                AddRatio(role, A::CurrentHP, role.GetAttr(A::RegenHP), role.GetAttr(A::BeHealEnh));
        }
    }
    if (f._isToDest) f.TimeCount += f.frameTime;
    role.UpdateTween(f.frameTime);
    // A role knocked down or in the air stops here, so its cooldowns do not run.
    if (role.CheckState(CombatState::Falldown) || role.CheckState(CombatState::Flying)) return;
    // Counting down changes no list: each is fetched once.
    for (const SkillGroupPtr& g : role.Skills())
        if (g) g->ReduceTime(f.frameTime);
    for (const SkillGroupPtr& g : role.AddPassiveSkills())
        if (g) g->ReduceTime(f.frameTime);
    // Only a group with Force asks for its own cast; others wait for UseSkill. Attack acts on the
    // flag.
    if (const SkillGroupPtr* big = ReadyBigSkill(role); big && (*big)->Force) f.activeBigSkill = true;
}

void CombatTurn::LateUpdate(ITurnRole& role) { role.Timer().LateUpdate(); }

bool CombatTurn::CheckBigSkill(ITurnRole& role, SkillGroupPtr& skillGroupInfo) {
    const SkillGroupPtr* big = ReadyBigSkill(role);
    // The out parameter is overwritten in both cases, with null when the big skill is not ready.
    skillGroupInfo = big ? *big : nullptr;
    return big != nullptr;
}

void CombatTurn::UseSkill(ITurnRole& role, const SkillGroupPtr& /*skillGroup*/, bool check) {
    ICombatBattle* battle = role.Battle();
    if (check && battle && battle->PlayOnly()) return;
    // Nothing is cast here: the next Attack that gets past its shift and CanAttack checks takes up
    // the flag and looks for a target.
    role.Turn().activeBigSkill = true;
}

bool CombatTurn::Attack(const TurnRolePtr& rolePtr) { return AttackStep(*rolePtr, &rolePtr, nullptr); }

bool CombatTurn::Attack(ITurnRole& role, Hold hold) { return AttackStep(role, nullptr, hold); }

// Returns true while a sub-skill is running or has just been released, false when the role is
// idle, moving or finishing. Exactly one of given and hold is set by the two Attack forms.
bool CombatTurn::AttackStep(ITurnRole& role, const TurnRolePtr* given, Hold hold) {
    CombatTurnFields& f = role.Turn();
    if (role.IsShift()) return false;
    if (!role.CanAttack()) {
        ToIdle(role);
        return false;
    }
    TurnRolePtr held;
    // Fetches the shared pointer only on paths that need it and keeps it for the rest of the step.
    auto self = [&]() -> const TurnRolePtr& {
        if (given) return *given;
        if (!held) held = hold(role);
        return held;
    };
    if (f.activeBigSkill) {
        const TurnRolePtr& rolePtr = self();
        // The request is used up even if no target is found below.
        f.activeBigSkill = false;
        const SkillGroupPtr big = role.BigSkill();
        CombatRolePtr t = big ? CheckSkill(rolePtr, big, big->Fist()) : nullptr;
        if (t) {
            ToIdle(role);
            f.lockTarget = t;
            f.currUseSkill = big;
            big->ResetState();
            // The big skill interrupts whatever was running, so the pending hit and end of the old
            // sub-skill must go, or they would strike during the new one.
            CancelTimers(role);
        }
    }
    if (!f.currUseSkill) {
        SearchEnemy(self());
        if (f.currUseSkill && Selectable(f.lockTarget)) {
            f.currUseSkill->ResetState();
        } else {
            ToIdle(role);
            return false;
        }
    }
    const SkillGroupInfo& running = *f.currUseSkill;
    if (running.IsComplete) {
        // A finished group is held until its state has lasted longer than MinDuration; the next
        // skill is then chosen by a later call.
        if (role.StateTimeCount() > running.MinDuration) {
            f.currUseSkill = nullptr;
            role.SwitchState(ActionType::Idle);
        }
        return false;
    }
    // The current sub-skill is still busy, so there is nothing to start.
    if (!running.IsFree) return true;
    // Held from here on: the cast's steps may let go of the running group.
    const SkillGroupPtr g = f.currUseSkill;
    const TurnRolePtr& rolePtr = self();
    // Target, range, rage and cooldown are settled only while IsFist holds; other passes go
    // straight to ReleaseSkill.
    if (g->IsFist()) {
        if (!Selectable(f.lockTarget)) {
            f.currUseSkill = nullptr;
            role.SwitchState(ActionType::Idle);
            return false;
        }
        // Distance is held against a squared length, so a value of 9 reaches 3 units. Out of
        // reach, the role walks and keeps its skill and target for the next call.
        if (g->HaveSubSkill() &&
            LVector3::SqrMagnitude(f.lockTarget->Position() - role.Position()) > g->Distance) {
            if (role.MoveSpeed() > 0) role.SwitchState(ActionType::Move);
            return false;
        }
        // SubType 1 is paid for in rage. A group without the cost entry raises an error before any
        // rage is taken.
        if (g->SubType == 1) {
            if (!g->TypeValue || g->TypeValue->empty() || (*g->TypeValue)[0].size() < 2)
                throw BattleError("skill group " + std::to_string(g->Id) +
                                  ": no rage cost in TypeValue[0][1]");
            role.UpdateAttr(A::CurrentRage, Wrap::Sub(role.GetAttr(A::CurrentRage), (*g->TypeValue)[0][1]));
        }
        auto use = MakePooled<BattleEffectInfo>();
        use->skillGroupId = g->Id;
        use->activeTarget = rolePtr;
        use->skillGroupSubType = g->SubType;
        use->passiveTarget = f.lockTarget;
        role.Passive(PassiveTrigger::OnUseSkill, use);
        g->ResetCD();
    }
    ReleaseSkill(rolePtr, g->Next());
    if (!g->HaveSubSkill()) role.RaiseGroupEvent(B_EventType::SKILL_COMPLETE, g);
    return true;
}

// Finds the role that skill would be aimed at, or null. Confusion bars groups other than SubType
// 0, a taunt overrides the search, and otherwise the first filtered role is taken and measured
// against the group's Distance.
CombatRolePtr CombatTurn::CheckSkill(const TurnRolePtr& rolePtr, const SkillGroupPtr& group,
                                     const std::shared_ptr<SkillInfo>& skill) {
    ITurnRole& role = *rolePtr;
    if (!group) return nullptr;
    std::shared_ptr<SkillInfo> first;
    const SkillInfo* use = skill.get();
    if (!use) {
        // Without a given skill the group's Fist() stands in; first owns it while use points to
        // it.
        first = group->Fist();
        use = first.get();
    }
    if (!use || !use->SkillConfig) return nullptr;
    if (role.CheckState(CombatState::Confuse) && group->SubType != 0) return nullptr;
    CombatTurnFields& f = role.Turn();
    // Returned before the distance test, so the taunting role is accepted however far away it is.
    if (role.CheckState(CombatState::Taunt) && Selectable(f.forceTarget)) return f.forceTarget;
    const SkillConfig& row = *use->SkillConfig;
    CombatRolePtr candidate;
    if (row.directivity != 0) {
        candidate = rolePtr;
    } else {
        // Target filtering never starts a turn, so one list per thread serves every search.
        static thread_local CombatRoleList found;
        TargetPools::FilterTarget(found, rolePtr, row.tar_type, row.tar_subtype, row.tar_param, true, nullptr,
                                  true);
        if (found.empty()) return nullptr;
        candidate = std::move(found.front());
        // Emptied at once so that the thread's list keeps no role pointers between searches.
        found.clear();
    }
    if (LVector3::SqrMagnitude(candidate->Position() - role.Position()) <= group->Distance) return candidate;
    // Too far away: a role that can move still gets the target, so that Attack can walk towards
    // it, while SubType 1 is given up.
    if (group->SubType != 1) return role.MoveSpeed() != 0 ? candidate : nullptr;
    BattleLog::Error("找到的目标不满足条件");
    return nullptr;
}

// Tries the chosen group first and falls back on the normal skill. It may end with no usable
// target, which is why AttackStep checks lockTarget afterwards.
void CombatTurn::SearchEnemy(const TurnRolePtr& rolePtr) {
    ITurnRole& role = *rolePtr;
    CombatTurnFields& f = role.Turn();
    if (role.CheckState(CombatState::Confuse)) {
        // A confused role skips its own choice and has only the normal skill left.
        f.lockTarget = nullptr;
    } else {
        SkillGroupPtr g = f.currUseSkill;
        if (!g) {
            g = role.GetCurrSkill();
            f.currUseSkill = g;
        }
        if (!g) return;
        f.lockTarget = CheckSkill(rolePtr, g, g->Fist());
        if (Selectable(f.lockTarget)) return;
    }
    const SkillGroupPtr normal = role.NormalSkill();
    if (normal && normal->CanExe()) {
        f.currUseSkill = normal;
        f.lockTarget = CheckSkill(rolePtr, normal, normal->Fist());
    }
}

void CombatTurn::ReleaseSkill(const TurnRolePtr& rolePtr, const std::shared_ptr<SkillInfo>& skill) {
    ITurnRole& role = *rolePtr;
    CombatTurnFields& f = role.Turn();
    if (!skill || role.IsShift()) return;
    // The target is looked up anew for every sub-skill, so it can change within one group.
    f.lockTarget = CheckSkill(rolePtr, f.currUseSkill, skill);
    if (!Selectable(f.lockTarget)) {
        // With nobody to aim at, the sub-skill is ended at once; otherwise the group would wait
        // for an end that no timer brings.
        SubSkillOver(role);
        return;
    }
    LookAtDir(role, (f.lockTarget->Position() - role.Position()).normalized());
    auto data = MakePooled<BattleEffectInfo>();
    data->skillGroupId = f.currUseSkill->Id;
    data->activeTarget = rolePtr;
    data->skillGroupSubType = f.currUseSkill->SubType;
    data->skill = skill;
    data->passiveTarget = f.lockTarget;
    data->skillFactor = skill->skillFactor;
    // The spot is fixed now, so a target that moves before the hit does not drag the area along.
    data->hitPos = f.lockTarget->Position();
    SpellSkill(rolePtr, data, true);
}

void CombatTurn::SpellSkill(const TurnRolePtr& rolePtr, const std::shared_ptr<BattleEffectInfo>& data,
                            bool playAnim) {
    ITurnRole& role = *rolePtr;
    if (!data || !data->skill || !data->skill->SkillConfig) return;
    if (!data->skill->SkillConfig->cast_image.empty() && data->skillGroupSubType == 1) {
        SetUseBigskill(role, true);
        SetPlayBigSkillCount(role, 0);
        if (Announces(role)) {
            // Shown or not, the simulation plays the skill here; the view's answer to the
            // announcement (during the event, or later) is ignored, so a shown battle runs as a
            // headless one.
            role.Turn().playedBigSkill = data;
            role.RaiseIdEvent(B_EventType::USE_BIGSKILL, role.Id());
            role.RaiseEvent(B_EventType::BATTLE_ATTACK_EFFECT, data);
            Play(rolePtr, data, playAnim);
            return;
        }
    }
    PlaySkill(rolePtr, data, playAnim);
}

void CombatTurn::PlaySkill(const TurnRolePtr& rolePtr, const std::shared_ptr<BattleEffectInfo>& data,
                           bool playAnim) {
    if (!rolePtr || !data) return;
    // Compares the record itself, not its contents. SpellSkill stores it before raising its
    // events, so a call made from inside a handler already returns here.
    if (rolePtr->Turn().playedBigSkill.lock() == data) return;  // played at its announcement
    Play(rolePtr, data, playAnim);
}

void CombatTurn::Play(const TurnRolePtr& rolePtr, const std::shared_ptr<BattleEffectInfo>& data,
                      bool playAnim) {
    ITurnRole& role = *rolePtr;
    CombatTurnFields& f = role.Turn();
    if (!data->skill || !data->skill->SkillConfig) return;
    const SkillInfo& s = *data->skill;
    // Only SubType 1 waits for the cast animation. With cast_animation 1.5 and cast_leadtime 0.5,
    // useBigskill clears at 1.5 and the hit comes at 2.0.
    const LFloat a = data->skillGroupSubType == 1 ? s.cast_animation : LFloat::zero;
    // The calls sit on the role's own timer, so a strong pointer in them would keep the role alive
    // through itself.
    std::weak_ptr<ITurnRole> weak = rolePtr;
    if (data->skillGroupSubType == 1 && f.useBigskill) {
        // Not tracked: a stop of the attack does not cancel it.
        role.Timer().DelayCall(a, [weak] {
            auto self = weak.lock();
            if (!self) return;
            SetUseBigskill(*self, false);
            if (Announces(*self)) self->RaiseIdEvent(B_EventType::USED_BIGSKILL, self->Id());
        });
    }
    if (playAnim) role.RaiseEvent(B_EventType::BATTLE_ATTACK, data);
    f.skillTimer = role.Timer().DelayCall(a + s.cast_leadtime, [weak, data] {
        auto self = weak.lock();
        if (!self) return;
        CombatTurnFields& tf = self->Turn();
        // This call has fired, so its id must not be cancelled later.
        tf.skillTimer = 0;
        // A role that has entered the Fail state gains no rage and lands no hit.
        if (self->StateType() == ActionType::Fail) return;
        const SkillConfig& row = *data->skill->SkillConfig;
        GainRage(*self, row.add_power);
        switch (row.end_efforact) {
            case 1:
            case 3: {
                int32_t wait = 0;
                // The delays are summed as raw milliseconds: 200 and 300 end the sub-skill 0.5 s
                // after the hit. The timer is set before the hit is resolved, so a SubSkillOver
                // during the hit can still remove it.
                for (int32_t d : row.delay) wait = Wrap::Add(wait, d);
                tf.skillTimer2 = self->Timer().DelayCall(LFloat(true, wait), [weak] {
                    auto role2 = weak.lock();
                    if (!role2) return;
                    role2->Turn().skillTimer2 = 0;
                    SubSkillOver(*role2);
                });
                break;
            }
            case 4:
                // No end timer here: only the group's id is noted.
                tf.endActionSkillGroupId = data->skillGroupId;
                break;
            default:
                break;
        }
        switch (data->skill->skillType) {
            case 0:
                HitResolution::HitTargets(self, data);
                break;
            case 1:
            case 3:
                self->Shoot(data);
                break;
            case 2:
                // Pulls the hit point 2 units from the target towards the caster: with the caster
                // at x = 0 and both target and hit point at x = 10, it becomes 8.
                if (tf.lockTarget)
                    data->hitPos = data->hitPos +
                                   (self->Position() - tf.lockTarget->Position()).normalized() * LFloat(2);
                self->Shoot(data);
                break;
            default:
                break;
        }
    });
}

void CombatTurn::GainRage(ITurnRole& role, int32_t addPower) {
    AddRatio(role, A::CurrentRage, addPower, role.GetAttr(A::AtkRetRage));
}

// Ends the current sub-skill, whether its timer ran out or no target was found: clears what it
// left behind, then lets the group advance.
void CombatTurn::SubSkillOver(ITurnRole& role) {
    CombatTurnFields& f = role.Turn();
    // A leftover end timer would cut the next sub-skill short.
    if (f.skillTimer2 != 0) {
        role.Timer().Remove(f.skillTimer2);
        f.skillTimer2 = 0;
    }
    auto& temp = role.TempSkillEffects();
    for (std::size_t i = temp.size(); i-- > 0;) {
        // The size is tested again at each step because Destroy may shorten the list during the
        // walk.
        if (i < temp.size() && temp[i]) temp[i]->Destroy();
    }
    temp.clear();
    if (f.currUseSkill) f.currUseSkill->SubOver();
}

void CombatTurn::LookAtDir(ITurnRole& role, const LVector3& dir) {
    // Roles face only along the x axis; raw 1000 is 1.0. A dir with x = 0 keeps the present
    // facing.
    if (dir.x() > 0)
        role.SetForward(LVector3(true, 1000, 0, 0));
    else if (dir.x() < 0)
        role.SetForward(LVector3(true, -1000, 0, 0));
}

void CombatTurn::OneUseBigskill(ITurnRole& role, int64_t id) {
    // The caster's own cast is not counted, nor are others' while this role plays its own.
    if (id != role.Id() && !role.Turn().useBigskill)
        SetPlayBigSkillCount(role, role.Turn().playBigSkillCount + 1);
}

void CombatTurn::OneUsedBigskill(ITurnRole& role, int64_t id) {
    // Held at 0: a role whose count was reset by its own cast may still hear the end of casts that
    // began before it.
    if (id != role.Id() && !role.Turn().useBigskill)
        SetPlayBigSkillCount(role, std::max(0, role.Turn().playBigSkillCount - 1));
}

}  // namespace Corvane
