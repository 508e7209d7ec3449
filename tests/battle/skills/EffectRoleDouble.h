/*
 * Gives the bookkeeping and the effect kinds a role to work on without a battle around it. An
 * added effect goes to BuffBook, which works on this role's own lists through Files; Effective
 * then runs the kind, whose calls end in methods here that store a value or write to the trace.
 * Tests read the results straight from the public fields. A role has to be made with make_shared,
 * and Dispose has to be called before it is let go.
 */
#pragma once
// A role for the effect-kind and buff tests: it files its effects through the real bookkeeping,
// runs the real kinds, keeps its delayed calls on a real logic timer, and records every call that
// leaves the bookkeeping (events, passives, states, moves, summons, casts) in a shared trace.
#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/LTimer.h"
#include "battle/roles/ActorObject.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/BuffBook.h"
#include "battle/skills/EffectKinds.h"
#include "battle/skills/IEffectRole.h"
#include "battle/skills/SkillEffect.h"

namespace Corvane::Doubles {

class EffectRole : public ActorObject,
                   public IEffectCarrier,
                   public IEffectRole,
                   public std::enable_shared_from_this<EffectRole> {
public:
    explicit EffectRole(std::string name) : name(std::move(name)) {}

    std::string name;
    std::vector<std::string>* trace = nullptr;
    // Two separate tables: setting base does not change attrs.
    std::array<int32_t, kRoleAttrTypeCount> attrs{}, base{};
    std::vector<EffectPtr> skillEffects, shieldEffectList, tempSkillEffects;
    LiveEffects liveEffects;
    // Also the source of effect ids; Dispose does not reset it, so ids go on from there.
    int32_t effectCount = 0;
    int32_t endActionSkillGroupId = -1;
    int32_t currentGroup = -1;
    OrderedMap<int32_t, EffectPtr> effectMap;
    OrderedMap<int32_t, EffectIdList> buffIdMap, buffTypeMap, buffSubTypeMap;
    OrderedMap<int32_t, BuffAttrRow> buffAttrs;
    std::vector<int32_t> immune;
    OrderedMap<int32_t, EffectIdList> states;
    ActionType state = ActionType::Idle;
    std::shared_ptr<IEffectCarrier> forceTarget;
    LTimer timer;
    std::vector<std::shared_ptr<BattleEffectInfo>> hurtEvents;  // payloads of BATTLE_ONROLEHURT

    void Log(const std::string& line) {
        if (trace) trace->push_back(name + " " + line);
    }
    // Breaks the circles of shared pointers: effects and hurt records lead back to roles, two
    // roles can be each other's forced target, and onCast may have captured either. Pending timer
    // calls go first, since they too may hold a role or an effect. Attributes, states, the buff
    // maps and the effect counter stay as they were.
    void Dispose() {
        timer.RemoveAll();
        for (auto& e : skillEffects) e->Dispose();
        skillEffects.clear();
        liveEffects.Clear();
        shieldEffectList.clear();
        tempSkillEffects.clear();
        effectMap.Clear();
        hurtEvents.clear();
        forceTarget.reset();
        onCast = nullptr;
    }

    // IEffectCarrier
    bool IsImmune(int32_t type) const override {
        return std::find(immune.begin(), immune.end(), type) != immune.end();
    }
    void BuffState(SkillEffectState s, const EffectPtr& effect) override {
        BuffBook::BuffState(*this, s, effect);
    }
    EffectPtr AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) override {
        return BuffBook::AddSkillEffect(*this, data);
    }
    int32_t GetAttr(RoleAttrType t) const override { return attrs[std::size_t(t)]; }
    // RoleDelayCall uses this same timer, so a test moves both kinds of delayed call on by
    // updating it.
    int32_t DelayCall(LFloat delay, std::function<void()> call) override {
        return timer.DelayCall(delay, std::move(call));
    }

    // IEffectRole
    BuffFiles Files() override {
        // The fields are bound by position, and several neighbours have the same type: swapping
        // two buff maps, or the shield and temporary lists, would still compile and file effects
        // in the wrong place.
        return {skillEffects,     liveEffects,      effectCount,      effectMap,
                buffIdMap,        buffTypeMap,      buffSubTypeMap,
                shieldEffectList, tempSkillEffects, endActionSkillGroupId};
    }
    std::shared_ptr<IEffectCarrier> Carrier() override { return shared_from_this(); }
    ActorObject& Actor() override { return *this; }
    void Passive(PassiveTrigType trigger, const std::shared_ptr<BattleEffectInfo>&) override {
        Log("passive " + std::to_string(int32_t(trigger)));
    }
    void RaiseEvent(B_EventType type, const std::shared_ptr<BattleEffectInfo>& data) override {
        Log("event " + std::to_string(int32_t(type)));
        if (type == B_EventType::BATTLE_ONROLEHURT) hurtEvents.push_back(data);
    }
    void RaiseEvent(B_EventType type) override { Log("event " + std::to_string(int32_t(type))); }
    int32_t GetBaseAttr(RoleAttrType t) const override { return base[std::size_t(t)]; }
    // Health stays between 0 and MaxHP, so MaxHP has to be set before health is written; other
    // attributes take any value.
    void UpdateAttr(RoleAttrType t, int32_t v) override {
        if (t == RoleAttrType::CurrentHP) v = std::clamp(v, 0, attrs[std::size_t(RoleAttrType::MaxHP)]);
        attrs[std::size_t(t)] = v;
    }
    // The row is kept for the test and also added to attrs. Adding the same id again replaces the
    // kept row but adds to attrs a second time.
    void AddBuffAttr(int32_t id, const BuffAttrRow& row, bool once) override {
        Log("addbuffattr " + std::to_string(id) + (once ? " once" : ""));
        buffAttrs.Set(id, row);
        for (int i = 0; i < kRoleAttrTypeCount; ++i) attrs[std::size_t(i)] += row[std::size_t(i)];
    }
    // Records the call alone: the row stays in buffAttrs and its amounts in attrs.
    void RemoveBuffAttr(int32_t id) override { Log("removebuffattr " + std::to_string(id)); }
    void AddState(int32_t type, int32_t id) override { states.GetOrAdd(type).push_back(id); }
    void RemoveState(int32_t type, int32_t id) override {
        Log("removestate " + std::to_string(type));
        BuffBook::Unfile(states, type, id);
    }
    void AddImmune(int32_t type) override { immune.push_back(type); }
    // The list may hold a type several times, and one call takes out one entry, so the immunity
    // lasts until each add has been matched.
    void RemoveImmune(int32_t type) override {
        auto it = std::find(immune.begin(), immune.end(), type);
        if (it != immune.end()) immune.erase(it);
    }
    void SetPlayerState(ActionType type) override {
        state = type;
        Log("state " + ActionTypeName(type));
    }
    void SetStateEffect(const EffectPtr& e) override { Log("stateeffect " + std::to_string(e->Id)); }
    void StopAttack() override { Log("stopattack"); }
    void SubSkillOver() override { Log("subskillover"); }
    int32_t CurrentSkillGroupId() const override { return currentGroup; }
    void SetForceTarget(const std::shared_ptr<IEffectCarrier>& role) override { forceTarget = role; }
    void RoleDelayCall(LFloat delay, std::function<void()> call) override {
        timer.DelayCall(delay, std::move(call));
    }
    struct Move {
        TweenType type;
        LVector3 end;
        LFloat duration, arch;
    };
    std::vector<Move> moves;
    // The role's position does not change; with CheckRolePoint returning its point as given, the
    // recorded end is exactly what the kind worked out.
    void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) override {
        moves.push_back({type, end, duration, arch});
    }
    LVector3 CheckRolePoint(const LVector3& p) override { return p; }
    void OnRun(const std::shared_ptr<BattleEffectInfo>&) override { Log("onrun"); }
    void Effective(const EffectPtr& effect) override {
        EffectKinds::Run(*this, effect);
        BuffBook::TryAddState(*this, effect);  // the closing step of hit resolution
    }
    struct SummonCall {
        std::vector<int32_t> p0, attrs;
        std::optional<LVector3> position;
    };
    std::vector<SummonCall> summons;
    void Summon(const std::shared_ptr<BattleEffectInfo>&, const std::vector<int32_t>& p0,
                const std::vector<int32_t>& a, const std::optional<LVector3>& position) override {
        summons.push_back({p0, a, position});
    }
    std::function<void(const std::shared_ptr<BattleEffectInfo>&, int32_t)> onCast;
    // The log line comes before the hook, so nested casts appear in the trace in the order they
    // began. Without a hook the cast ends here.
    void Cast(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) override {
        Log("cast " + std::to_string(skillId));
        if (onCast) onCast(data, skillId);
    }
};

}  // namespace Corvane::Doubles
