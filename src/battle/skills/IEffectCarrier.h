#pragma once
// What a skill effect needs from the role that carries it: the immune check, the handler of its
// reports, the role's add operation (a sub-effect lands through it), its current attributes and
// its battle's logic timer.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/config/RoleAttrType.h"
#include "math/LFloat.h"

namespace Corvane {

class ActorObject;
class BattleEffectInfo;
class ICombatRole;
class IEffectRole;
class IPassiveRole;
class SkillEffect;

// The moments an effect reports to its carrier.
enum class SkillEffectState : int32_t {
    SKILL_EVENT_EFFECT_NEW = 0,
    SKILL_EVENT_EFFECT_EFFECTIVE = 1,
    SKILL_EVENT_EFFECT_UPDATE = 2,
    SKILL_EVENT_EFFECT_DEL = 3,
};

class IEffectCarrier {
public:
    virtual ~IEffectCarrier() = default;

    // The role is immune to effects of this kind (a RoleStateType number).
    virtual bool IsImmune(int32_t effType) const = 0;
    // Every report of an effect. DEL may come for an effect the role no longer holds.
    virtual void BuffState(SkillEffectState state, const std::shared_ptr<SkillEffect>& effect) = 0;
    // Puts the record's effect row on the role: a new instance, the refreshed instance it holds
    // already, or null.
    virtual std::shared_ptr<SkillEffect> AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual int32_t GetAttr(RoleAttrType type) const = 0;
    // A delayed call on the role's battle timer.
    virtual int32_t DelayCall(LFloat delay, std::function<void()> call) = 0;

    // The carrier's other faces, null for a face it has not. A battle role has them all and
    // answers directly; the defaults look them up.
    virtual ICombatRole* AsCombatRole();
    virtual IEffectRole* AsEffectRole();
    virtual IPassiveRole* AsPassiveRole();
    virtual ActorObject* AsActor();
};

}  // namespace Corvane
