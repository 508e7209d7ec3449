#pragma once
// What targeting, area shapes and hit resolution need from a battle role. The role classes
// implement it; tests give doubles. A role is also the carrier of its effects.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/CampType.h"
#include "battle/OrderedMap.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/IEffectCarrier.h"
#include "framework/config/RoleAttrType.h"
#include "framework/core/B_EventType.h"
#include "math/LVector3.h"

namespace Corvane {

class ICombatBattle;
class SkillEffect;
class ICombatRole;

using CombatRolePtr = std::shared_ptr<ICombatRole>;
using CombatRoleList = std::vector<CombatRolePtr>;
// A side of the registry: role id to role, in the battle's walking order.
using CombatRoleMap = OrderedMap<int64_t, CombatRolePtr>;

// The registry's three id maps, as the pools walk them. Any of them may be absent.
struct CombatRoleMaps {
    const CombatRoleMap* CurrTeamIndex = nullptr;         // attackers
    const CombatRoleMap* CurrHostileTeamIndex = nullptr;  // defenders
    const CombatRoleMap* CurrNeutralTeamIndex = nullptr;  // neutrals
};

// Role state kinds read here (the keys of a role's state marks).
namespace CombatState {
inline constexpr int32_t Damage = 1;
inline constexpr int32_t Confuse = 10;
inline constexpr int32_t Taunt = 11;
inline constexpr int32_t Falldown = 13;
inline constexpr int32_t Flying = 14;
}  // namespace CombatState

// Passive trigger kinds fired from the combat code.
enum class PassiveTrigger : int32_t {
    PeriodTime = 2,
    OnAttack = 3,
    BeenAttack = 4,
    KillTarget = 8,
    OnDeath = 9,
    OnKill = 11,
    DoKill = 12,
    DoDamage = 16,
    TakeDamage = 17,
    DoHurt = 18,
    OnHurt = 19,
    DoMiss = 21,
    OnMiss = 22,
    OnUseSkill = 23,
};

class ICombatRole : public IEffectCarrier {
public:
    // Identity and place.
    virtual int64_t Id() const = 0;
    // The battle side (Atk, Def, Neutral).
    virtual CampType Side() const = 0;
    virtual int32_t Index() const = 0;  // formation slot
    virtual LVector3 Position() const = 0;
    virtual LVector3 Forward() const = 0;
    // Config of the role: its id (Cid), its hero type (3: magic attacker that never misses) and
    // its hero_type (1: a device).
    virtual int32_t Cid() const = 0;
    virtual int32_t ConfigType() const = 0;
    virtual int32_t HeroType() const = 0;
    bool IsDevice() const { return HeroType() == 1; }

    // State.
    virtual bool IsDie() const = 0;
    virtual void SetDie(bool die) = 0;
    virtual bool CanSelect() const = 0;
    virtual bool CheckState(int32_t state) const = 0;
    virtual int32_t Combat() const = 0;
    // The current attribute through the role's (possibly overridden) read, and straight from its
    // own attribute row.
    // GetAttr comes from IEffectCarrier.
    virtual int32_t OwnAttr(RoleAttrType type) const = 0;
    // Stores an attribute value through the role's clamping write.
    virtual void UpdateAttr(RoleAttrType type, int32_t value) = 0;
    virtual bool HasBuffType(int32_t buffType) const = 0;
    virtual bool HasBuffId(int32_t buffId) const = 0;
    virtual bool HasBuffSubType(int32_t buffSubType) const = 0;
    virtual CombatRolePtr LockTarget() const = 0;

    // The registry and the battle rules of the role's battle; null outside a battle.
    virtual const CombatRoleMaps* Maps() const = 0;
    virtual ICombatBattle* Battle() const = 0;

    // Hit resolution's calls into the role's other parts.
    virtual std::vector<std::shared_ptr<SkillEffect>>& ShieldEffects() = 0;  // shieldEffectList
    virtual void Passive(PassiveTrigger trigger, const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void RaiseEvent(B_EventType type, const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void BackOff(LFloat distance, LFloat time) = 0;
    virtual void TryAddState(const std::shared_ptr<SkillEffect>& effect) = 0;
    // Runs an effect kind other than damage.
    virtual void EffectKind(const std::shared_ptr<SkillEffect>& effect) = 0;
    virtual void AddKillCount() = 0;
    // Death: projectiles destroyed; the switch to Fail; the stop of the running attack.
    virtual void ClearBullet() = 0;
    virtual void SwitchToFail() = 0;
    virtual void StopAttack() = 0;
    // Ends the running sub-skill of the caster.
    virtual void SubSkillOver() = 0;
};

// A carrier as a combat role, sharing its ownership; null when absent or not one.
inline CombatRolePtr CombatRoleOf(const std::shared_ptr<IEffectCarrier>& carrier) {
    ICombatRole* role = carrier ? carrier->AsCombatRole() : nullptr;
    return role ? CombatRolePtr(carrier, role) : nullptr;
}

// The acting and receiving roles of a record as combat roles; null when absent or not one.
inline ICombatRole* ActiveRole(const BattleEffectInfo& d) {
    return d.activeTarget ? d.activeTarget->AsCombatRole() : nullptr;
}
inline ICombatRole* PassiveRole(const BattleEffectInfo& d) {
    return d.passiveTarget ? d.passiveTarget->AsCombatRole() : nullptr;
}
inline ICombatRole* ActiveRole(const std::shared_ptr<BattleEffectInfo>& d) {
    return d ? ActiveRole(*d) : nullptr;
}
inline ICombatRole* PassiveRole(const std::shared_ptr<BattleEffectInfo>& d) {
    return d ? PassiveRole(*d) : nullptr;
}

}  // namespace Corvane
