#pragma once
// What a projectile needs from its battle and its shooter beyond the combat role: the field
// bounds, the registry maps its touch test walks, the shooter's attack state and position (a
// flying shooter moves with it) and hit resolution. The battle binds it; tests give a double.
#include <memory>

#include "battle/combat/ICombatRole.h"
#include "math/LFloat.h"
#include "math/LVector3.h"

namespace Corvane {

class BattleEffectInfo;

class IBulletWorld {
public:
    virtual ~IBulletWorld() = default;
    // The point lies on the battlefield, widened by margin.
    virtual bool OnBattlefield(const LVector3& position, LFloat margin) const = 0;
    // The registry's three id maps; null outside a battle.
    virtual const CombatRoleMaps* Maps() const = 0;
    // The role's action state is the attack state.
    virtual bool IsAttacking(const ICombatRole& role) const = 0;
    virtual void SetPosition(ICombatRole& role, const LVector3& position) = 0;
    virtual void HitTargets(const CombatRolePtr& caster, const std::shared_ptr<BattleEffectInfo>& data) = 0;
    virtual void BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data) = 0;
};

}  // namespace Corvane
