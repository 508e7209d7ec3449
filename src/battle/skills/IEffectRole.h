#pragma once
// What the carrier's side of its effects needs of the role: its effect files, its passives,
// its events, its attribute rows, states and immunities, its action state, its moves, and the
// steps of other battle parts an effect kind starts (hit resolution's common steps, forced
// movement, summons, casts). The role binds it; tests give a double.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle/moves/TweenType.h"
#include "battle/roles/ActionType.h"
#include "battle/skills/IEffectCarrier.h"
#include "battle/skills/PassiveTrigType.h"
#include "framework/config/RoleAttrType.h"
#include "framework/core/B_EventType.h"
#include "math/LVector3.h"

namespace Corvane {

class ActorObject;
class BattleEffectInfo;
class SkillEffect;

using EffectPtr = std::shared_ptr<SkillEffect>;
using EffectIdList = std::vector<int32_t>;
using BuffAttrRow = std::array<int32_t, kRoleAttrTypeCount>;

// The places in skillEffects of the effects that may still run, ascending: an ended effect never
// runs again, so the frame's pass skips it. Emptied with skillEffects; each emptying counts one
// generation, which tells a pass that the list it walks was dropped under it.
struct LiveEffects {
    std::vector<uint32_t> places;
    uint32_t generation = 0;

    void Clear() {
        places.clear();
        ++generation;
    }
};

// The role's files of its effects (its own fields, borrowed).
struct BuffFiles {
    std::vector<EffectPtr>& skillEffects;  // every effect since the last re-initialisation
    LiveEffects& liveEffects;              // those of them that may still run
    int32_t& effectCount;                  // last instance id handed out
    OrderedMap<int32_t, EffectPtr>& effectMap;
    OrderedMap<int32_t, EffectIdList>& buffIdMap;
    OrderedMap<int32_t, EffectIdList>& buffTypeMap;
    OrderedMap<int32_t, EffectIdList>& buffSubTypeMap;  // only sub types above 0
    std::vector<EffectPtr>& shieldEffectList;
    std::vector<EffectPtr>& tempSkillEffects;  // end with the role's current skill
    int32_t& endActionSkillGroupId;            // the skill group waiting for a buff to end, or -1
};

class IEffectRole {
public:
    virtual ~IEffectRole() = default;

    virtual BuffFiles Files() = 0;
    // The role as the carrier its effects report to.
    virtual std::shared_ptr<IEffectCarrier> Carrier() = 0;
    virtual ActorObject& Actor() = 0;

    virtual void Passive(PassiveTrigType trigger, const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void RaiseEvent(B_EventType type, const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void RaiseEvent(B_EventType type) = 0;

    virtual int32_t GetAttr(RoleAttrType type) const = 0;
    virtual int32_t GetBaseAttr(RoleAttrType type) const = 0;
    virtual void UpdateAttr(RoleAttrType type, int32_t value) = 0;
    virtual void AddBuffAttr(int32_t id, const BuffAttrRow& row, bool once) = 0;
    virtual void RemoveBuffAttr(int32_t id) = 0;
    virtual void AddState(int32_t type, int32_t id) = 0;
    virtual void RemoveState(int32_t type, int32_t id) = 0;
    virtual void AddImmune(int32_t type) = 0;
    virtual void RemoveImmune(int32_t type) = 0;

    virtual void SetPlayerState(ActionType type) = 0;
    // The current action state's hold on an effect (the Buff state).
    virtual void SetStateEffect(const EffectPtr& effect) = 0;
    virtual void StopAttack() = 0;
    virtual void SubSkillOver() = 0;
    // The role's current skill group id, or -1 when it has none.
    virtual int32_t CurrentSkillGroupId() const = 0;
    virtual void SetForceTarget(const std::shared_ptr<IEffectCarrier>& role) = 0;
    // A delayed call on the role's own timer (the carrier's DelayCall uses the battle's).
    virtual void RoleDelayCall(LFloat delay, std::function<void()> call) = 0;

    // Moves: the role's timed move driver, the battle's field clamp, a forced displacement.
    virtual void DOMove(TweenType type, const LVector3& end, LFloat duration, LFloat arch) = 0;
    virtual LVector3 CheckRolePoint(const LVector3& point) = 0;
    virtual void OnRun(const std::shared_ptr<BattleEffectInfo>& data) = 0;

    // Hit resolution's common steps around a kind, and the steps a summon and a cast hand over.
    virtual void Effective(const EffectPtr& effect) = 0;
    // A summon (p0[0] 1) or a copy in the role's place (p0[0] 2) of config id p0[1] with the
    // attribute list; position: where a summon stands, or none to keep the new role's own.
    virtual void Summon(const std::shared_ptr<BattleEffectInfo>& data, const std::vector<int32_t>& p0,
                        const std::vector<int32_t>& attrs, const std::optional<LVector3>& position) = 0;
    virtual void Cast(const std::shared_ptr<BattleEffectInfo>& data, int32_t skillId) = 0;
};

}  // namespace Corvane
