/*
 * Lets CombatTurn run against a role whose answers a test sets by hand. UpdateState drives
 * CombatTurn with the role itself, and CombatTurn reads and writes the role back through the
 * ITurnRole overrides, with the turn's data shared in one fields object. State switches, shots,
 * events and stops go to the role's log, so a test can check their order. Roles should come from
 * MakeTurnRole, which sets the self pointer that UpdateState and RaiseEvent need.
 */
#pragma once
// A role for the combat turn tests: TestRole's answers plus a small action-state machine in the
// shape of the role's states (idle attacks and turns to attacking, moving walks into reach,
// attacking attacks; leaving the attack for anything but a move stops it) and counters of the
// steps that belong to other parts.
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleMgr.h"
#include "battle/combat/CombatDoubles.h"
#include "battle/combat/CombatTurn.h"
#include "battle/combat/ITurnRole.h"
#include "battle/roles/ActionType.h"

namespace Corvane::Doubles {

class TurnRole : public TestRoleT<ITurnRole> {
public:
    using TestRoleT<ITurnRole>::TestRoleT;

    // CombatTurn takes the role as a shared pointer, and this supplies it from inside a member
    // function. It is weak so that the role does not keep itself alive.
    std::weak_ptr<TurnRole> self;
    // Handed out by reference, so what CombatTurn writes here is what LockTarget and the move
    // state read.
    CombatTurnFields fields;
    LTimer timer;
    RoleType kind = RoleType::HERO;
    ActionType state = ActionType::Idle;
    LFloat stateTime;
    bool hasState = true;
    std::vector<SkillGroupPtr> skills, passiveSkills;
    SkillGroupPtr bigSkill, normalSkill;
    bool canAttack = true;
    // The true flag takes the raw value in thousandths, so 1000 is 1.0.
    LFloat moveSpeed{true, 1000};
    LFloat walkStep{true, 1000};  // walked per frame toward the target
    std::vector<std::shared_ptr<SkillEffect>> tempEffects;
    int32_t effectSteps = 0, bulletSteps = 0, tweenSteps = 0;

    CombatTurnFields& Turn() override { return fields; }
    LTimer& Timer() override { return timer; }
    RoleType Kind() const override { return kind; }
    void SetForward(const LVector3& f) override { forward = f; }
    bool isShift = false;
    bool IsShift() const override { return isShift; }
    void SetSpeedScale(LFloat v) override { fields.speedScale = v; }
    CombatRolePtr LockTarget() const override { return fields.lockTarget; }

    bool HasState() const override { return hasState; }
    ActionType StateType() const override { return state; }
    LFloat StateTimeCount() const override { return stateTime; }
    // Switching to the current state does nothing: no log line and no reset of the state time.
    // Fail is final. The new state is stored and logged before StopAttack runs, so leaving an
    // attack logs the state line first and "stopattack" second. Move and Buff both let the attack
    // go on.
    void SwitchState(ActionType type) override {
        if (type == state) return;
        if (state == ActionType::Fail) return;
        const ActionType old = state;
        state = type;
        stateTime = LFloat::zero;
        this->Log(std::string("state ") + ActionTypeName(type));
        if (old == ActionType::Atk && type != ActionType::Move && type != ActionType::Buff) StopAttack();
    }
    void UpdateState(LFloat frameTime) override {
        // Time is added before the state acts, so a switch in this frame leaves the new state at
        // zero.
        stateTime += frameTime;
        auto me = self.lock();
        switch (state) {
            case ActionType::Idle:
                if (CombatTurn::Attack(me)) SwitchState(ActionType::Atk);
                break;
            case ActionType::Move: {
                auto t = fields.lockTarget;
                // A target that is gone or can no longer be selected ends the walk.
                if (!t || !t->CanSelect()) {
                    SwitchState(ActionType::Idle);
                    break;
                }
                // The walk follows the x axis only, in whole steps that are not cut short at the
                // target: with 0.4 left and a step of 1.0 the role ends 0.6 beyond it.
                const LFloat dx = t->Position().x() - position.x();
                position.x(position.x() + (dx > 0 ? walkStep : -walkStep));
                // Distance is compared with a squared length, so no root is taken. Without a
                // current skill the role keeps walking.
                if (fields.currUseSkill &&
                    LVector3::SqrMagnitude(t->Position() - position) <= fields.currUseSkill->Distance)
                    SwitchState(ActionType::Atk);
                break;
            }
            case ActionType::Atk:
                // The result is ignored here; the role stays in this state until something calls
                // SwitchState.
                CombatTurn::Attack(me);
                break;
            default:
                break;
        }
    }
    void StopAttack() override { this->Log("stopattack"); }
    void SubSkillOver() override { CombatTurn::SubSkillOver(*this); }

    std::vector<SkillGroupPtr>& Skills() override { return skills; }
    std::vector<SkillGroupPtr>& AddPassiveSkills() override { return passiveSkills; }
    const SkillGroupPtr& BigSkill() const override { return bigSkill; }
    const SkillGroupPtr& NormalSkill() const override { return normalSkill; }
    // The big skill goes first, filled in through the out parameter; then the normal skill if it
    // can run, otherwise null. The skills list is not consulted.
    SkillGroupPtr GetCurrSkill() override {
        SkillGroupPtr big;
        if (CombatTurn::CheckBigSkill(*this, big)) return big;
        return normalSkill && normalSkill->CanExe() ? normalSkill : nullptr;
    }
    bool CanAttack() const override { return canAttack; }
    LFloat MoveSpeed() const override { return moveSpeed; }
    std::vector<std::shared_ptr<SkillEffect>>& TempSkillEffects() override { return tempEffects; }

    void UpdateBullets(LFloat) override { ++bulletSteps; }
    void UpdateEffects(LFloat) override { ++effectSteps; }
    void UpdateTween(LFloat) override { ++tweenSteps; }
    std::shared_ptr<BattleEffectInfo> lastShot;
    void Shoot(const std::shared_ptr<BattleEffectInfo>& data) override {
        lastShot = data;
        this->Log("shoot");
    }
    // A view that answers a big skill's announcement by playing it at once.
    bool view = false;
    // The event is logged before the skill is played, and playing happens inside this call, so its
    // log lines follow the event's. With view off, the test has to call PlaySkill itself.
    void RaiseEvent(B_EventType t, const std::shared_ptr<BattleEffectInfo>& data) override {
        this->Log("event " + std::to_string(int32_t(t)));
        if (view && t == B_EventType::BATTLE_ATTACK_EFFECT) CombatTurn::PlaySkill(self.lock(), data, true);
    }
    void RaiseIdEvent(B_EventType t, int64_t) override { this->Log("event " + std::to_string(int32_t(t))); }
    void RaiseGroupEvent(B_EventType t, const SkillGroupPtr&) override {
        this->Log("event " + std::to_string(int32_t(t)));
    }
};

using TurnRolePtrT = std::shared_ptr<TurnRole>;

inline TurnRolePtrT MakeTurnRole(const std::string& name, int64_t id, CampType camp, int32_t x = 0) {
    auto r = std::make_shared<TurnRole>(name, id, camp);
    // The pointer can be set only after make_shared returns, not in the constructor.
    r->self = r;
    r->position = LVector3(true, x, 0, 0);
    return r;
}

// A skill group of the given sub-skills, unlocked, with reach, minimum hold and cooldown in
// config units (distance in ten-thousandths, times in ms).
inline SkillGroupPtr MakeGroup(int32_t id, int32_t subType,
                               const std::vector<std::shared_ptr<SkillInfo>>& subs, int32_t distance,
                               int32_t timeAct, int32_t cooldown, IntArray2 value = {}) {
    auto row = std::make_shared<SkillGroupConfig>();
    row->id = id;
    row->type = 1;
    row->sub_type = subType;
    row->distance = distance;
    row->time_act = timeAct;
    row->cooldown = cooldown;
    row->value = std::move(value);
    // The row is complete at this point, so whatever the constructor reads from it is already set.
    auto g = std::make_shared<SkillGroupInfo>(row, 1);
    g->IsActive = true;
    g->skills = subs;
    // The count is taken once; a test that changes skills later has to change it too.
    g->skillCount = int32_t(subs.size());
    return g;
}

}  // namespace Corvane::Doubles
