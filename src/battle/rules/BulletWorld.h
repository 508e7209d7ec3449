#pragma once
// The battle around the projectiles of one battle's roles: its field bounds, its registry maps,
// the shooters' attack state and position, and hit resolution. Owned by the battle's rules
// controller, so it outlives every projectile its roles fire.
#include "battle/moves/IBulletWorld.h"

namespace Corvane {

class BattleCtrl;

class BulletWorld : public IBulletWorld {
public:
    explicit BulletWorld(const BattleCtrl& battle) : battle_(battle) {}

    bool OnBattlefield(const LVector3& position, LFloat margin) const override;
    const CombatRoleMaps* Maps() const override;
    bool IsAttacking(const ICombatRole& role) const override;
    void SetPosition(ICombatRole& role, const LVector3& position) override;
    void HitTargets(const CombatRolePtr& caster, const std::shared_ptr<BattleEffectInfo>& data) override;
    void BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data) override;

private:
    const BattleCtrl& battle_;
};

}  // namespace Corvane
