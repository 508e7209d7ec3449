/*
 * Lets combat tests feed fixed inputs to the code under test and then check the order in which it
 * acted. A test builds roles with MakeRole, sets their public fields and registers them through
 * TestMaps::Place, which links each role to the maps and, if given, to a battle. The tested code
 * reads those fields back through the role and battle interfaces, and many of its calls append a
 * line to a Trace. Sharing one Trace between the roles and the battle puts draws, tallies and role
 * events into a single sequence that can be compared whole.
 */
#pragma once
// Stand-ins for the combat tests: a role answering from its fields and recording what hit
// resolution asks of it, a battle with a counted draw source, and the registry maps.
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/combat/ICombatBattle.h"
#include "battle/combat/ICombatRole.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillEffect.h"
#include "math/MyRandom.h"

namespace Corvane::Doubles {

using Trace = std::vector<std::string>;

// Draws scripted values in order and counts them; running out is a test failure.
class ScriptedBattle : public ICombatBattle {
public:
    std::deque<int32_t> draws;
    int32_t drawn = 0;
    std::unique_ptr<MyRandom> real;  // when set, draws come from the real generator
    std::vector<int32_t> taken;      // every value handed out
    std::vector<std::shared_ptr<BattleEffectInfo>> tally;
    int32_t shakes = 0;
    BattleType type = BattleType::Escape;
    int32_t chapterStay = 0;
    Trace* trace = nullptr;  // draws noted between the roles' lines

    // From here on Random ignores the scripted draws and leaves them in the queue.
    void Seed(int64_t seed) { real = std::make_unique<MyRandom>(seed, 0, 10000); }
    int32_t Random() override {
        ++drawn;
        int32_t v;
        if (real) {
            v = real->NextInt();
        } else {
            // The count has already gone up, so the message is 1-based: with two scripted values
            // the third call reports "draw 3 not scripted".
            if (draws.empty()) throw std::logic_error("draw " + std::to_string(drawn) + " not scripted");
            v = draws.front();
            draws.pop_front();
        }
        taken.push_back(v);
        if (trace) trace->push_back("draw " + std::to_string(v));
        return v;
    }
    // The tally shares the record, so later changes to it show there, while the trace line keeps
    // the damage as it was at the call.
    void OnBattle(const std::shared_ptr<BattleEffectInfo>& data) override {
        tally.push_back(data);
        if (trace) trace->push_back("tally " + std::to_string(data->damage));
    }
    void ShakeScene() override {
        ++shakes;
        if (trace) trace->push_back("shake");
    }
    BattleType Type() const override { return type; }
    int32_t ChapterStay() const override { return chapterStay; }
    bool isPlay = false, playOnly = false, defSkillCast = false;
    bool IsPlay() const override { return isPlay; }
    bool PlayOnly() const override { return playOnly; }
    bool DefSkillCast() const override { return defSkillCast; }
};

// Base is the role interface the double answers: ICombatRole, or ITurnRole for the turn's double.
template <class Base>
class TestRoleT : public Base {
public:
    TestRoleT(std::string name, int64_t id, CampType camp) : name(std::move(name)), id(id), camp(camp) {}

    std::string name;
    int64_t id;
    CampType camp;
    int32_t index = 0;
    LVector3 position;
    LVector3 forward{true, 1000, 0, 0};
    int32_t cid = 0, configType = 1, heroType = 0;
    bool die = false;
    bool selectable = true;
    std::set<int32_t> states, immune, buffTypes, buffIds, buffSubTypes;
    int32_t combat = 0;
    // Indexed directly by the RoleAttrType value, which must therefore stay below 32. Tests that
    // write here skip the limits UpdateAttr applies.
    std::array<int32_t, 32> attrs{};
    std::array<int32_t, 32> ownAttrs{};  // the own row; GetAttr reads attrs
    CombatRolePtr lockTarget;
    // Not owned, like battle and trace below: whatever they point to must outlive its use by the
    // role.
    const CombatRoleMaps* maps = nullptr;
    ICombatBattle* battle = nullptr;
    std::vector<std::shared_ptr<SkillEffect>> shields;
    int32_t kills = 0;
    Trace* trace = nullptr;  // shared by the roles of a test
    std::function<void(PassiveTrigger, const std::shared_ptr<BattleEffectInfo>&)> onPassive;
    std::function<std::shared_ptr<SkillEffect>(const std::shared_ptr<BattleEffectInfo>&)> onAdd;

    void Log(const std::string& what) {
        if (trace) trace->push_back(name + " " + what);
    }

    int64_t Id() const override { return id; }
    CampType Side() const override { return camp; }
    int32_t Index() const override { return index; }
    LVector3 Position() const override { return position; }
    LVector3 Forward() const override { return forward; }
    int32_t Cid() const override { return cid; }
    int32_t ConfigType() const override { return configType; }
    int32_t HeroType() const override { return heroType; }
    bool IsDie() const override { return die; }
    void SetDie(bool value) override { die = value; }
    bool CanSelect() const override { return selectable && !die; }
    bool CheckState(int32_t s) const override { return states.count(s) > 0; }
    int32_t Combat() const override { return combat; }
    int32_t GetAttr(RoleAttrType t) const override { return attrs[std::size_t(t)]; }
    int32_t OwnAttr(RoleAttrType t) const override { return ownAttrs[std::size_t(t)]; }
    // Writes attrs only, never ownAttrs. Health is held between 0 and MaxHP: with MaxHP at 10000,
    // 12000 becomes 10000 and -50 becomes 0. MaxHP has to be set first, since its default of 0
    // turns any health into 0, and it must not be negative because std::clamp needs ordered
    // bounds.
    void UpdateAttr(RoleAttrType t, int32_t v) override {
        if (t == RoleAttrType::CurrentHP) v = std::clamp(v, 0, attrs[std::size_t(RoleAttrType::MaxHP)]);
        // Shield has a floor of 0 but no ceiling.
        if (t == RoleAttrType::CurrentShield) v = std::max(v, 0);
        attrs[std::size_t(t)] = v;
    }
    bool HasBuffType(int32_t v) const override { return buffTypes.count(v) > 0; }
    bool HasBuffId(int32_t v) const override { return buffIds.count(v) > 0; }
    bool HasBuffSubType(int32_t v) const override { return buffSubTypes.count(v) > 0; }
    CombatRolePtr LockTarget() const override { return lockTarget; }
    const CombatRoleMaps* Maps() const override { return maps; }
    ICombatBattle* Battle() const override { return battle; }
    std::vector<std::shared_ptr<SkillEffect>>& ShieldEffects() override { return shields; }
    // Logs before calling the hook, so lines caused by the hook follow the passive's own line.
    void Passive(PassiveTrigger t, const std::shared_ptr<BattleEffectInfo>& d) override {
        Log("passive " + std::to_string(int32_t(t)));
        if (onPassive) onPassive(t, d);
    }
    void RaiseEvent(B_EventType t, const std::shared_ptr<BattleEffectInfo>&) override {
        Log("event " + std::to_string(int32_t(t)));
    }
    void BackOff(LFloat, LFloat) override { Log("backoff"); }
    void TryAddState(const std::shared_ptr<SkillEffect>&) override { Log("tryaddstate"); }
    void EffectKind(const std::shared_ptr<SkillEffect>& e) override {
        Log("kind " + std::to_string(e->config->eff_type));
    }
    void AddKillCount() override { ++kills; }
    void ClearBullet() override { Log("clearbullet"); }
    void SwitchToFail() override { Log("fail"); }
    void StopAttack() override { Log("stopattack"); }
    void SubSkillOver() override { Log("subskillover"); }

    bool IsImmune(int32_t effType) const override { return immune.count(effType) > 0; }
    // Only the deletion state leaves a line; other states pass silently.
    void BuffState(SkillEffectState state, const std::shared_ptr<SkillEffect>& e) override {
        if (state == SkillEffectState::SKILL_EVENT_EFFECT_DEL) Log("del " + std::to_string(e->BuffId));
    }
    // Logs id 0 when the record carries no effect row. Without an onAdd hook the caller gets null,
    // as if no effect had been added.
    std::shared_ptr<SkillEffect> AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) override {
        Log("add " + std::to_string(data->skillEffect ? data->skillEffect->id : 0));
        return onAdd ? onAdd(data) : nullptr;
    }
    // Drops the callback, so a delayed step never runs on this double.
    int32_t DelayCall(LFloat, std::function<void()>) override { return 0; }
};

using TestRole = TestRoleT<ICombatRole>;
using TestRolePtr = std::shared_ptr<TestRole>;

// Coordinates are raw thousandths, so x = 3000 stands 3.0 from the origin. The role has no maps or
// battle until it is placed.
inline TestRolePtr MakeRole(const std::string& name, int64_t id, CampType camp, int32_t x = 0,
                            int32_t z = 0) {
    auto r = std::make_shared<TestRole>(name, id, camp);
    r->position = LVector3(true, x, 0, z);
    return r;
}

// The registry maps of a test battle.
struct TestMaps {
    CombatRoleMap atk, def, neutral;
    // Holds the addresses of the three maps above, and placed roles point here, so this object
    // must stay where it is while they are in use.
    CombatRoleMaps maps{&atk, &def, &neutral};
    template <class Role>
    void Place(const std::shared_ptr<Role>& r, ICombatBattle* battle = nullptr) {
        r->maps = &maps;
        r->battle = battle;
        // Any camp other than Atk or Def lands in neutral. The side is chosen once: after changing
        // a role's camp, remove it from its old map before placing it again, or it stays listed in
        // both.
        CombatRoleMap& side = r->camp == CampType::Atk ? atk : r->camp == CampType::Def ? def : neutral;
        side.Set(r->id, r);
    }
};

// The names of a list of test roles, in the list's order.
inline std::vector<std::string> Names(const CombatRoleList& list) {
    std::vector<std::string> out;
    // The cast is unchecked, so the list may hold only TestRole objects; TestRoleT over another
    // base is a different type.
    for (auto& r : list) out.push_back(static_cast<TestRole&>(*r).name);
    return out;
}

}  // namespace Corvane::Doubles
