/*
 * Answers what projectiles ask about their battle by passing each call on: bounds and registry
 * maps come from the rules controller, hits go to HitResolution. It keeps no state but the battle
 * reference.
 */
#include "battle/rules/BulletWorld.h"

#include "battle/combat/HitResolution.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/rules/BattleCtrl.h"
#include "battle/rules/RoleCtrl.h"

namespace Corvane {

bool BulletWorld::OnBattlefield(const LVector3& position, LFloat margin) const {
    return battle_.OnBattlefield(position, margin);
}

// Null when the battle has no registry, so callers must test the result.
const CombatRoleMaps* BulletWorld::Maps() const {
    const RoleCtrl* roles = battle_.Roles();
    return roles ? roles->CombatMaps() : nullptr;
}

bool BulletWorld::IsAttacking(const ICombatRole& role) const {
    const auto* hero = dynamic_cast<const HeroPlayer*>(&role);
    return hero && hero->StateType() == ActionType::Atk;
}

// A role that isn't a HeroPlayer stays where it is, without an error.
void BulletWorld::SetPosition(ICombatRole& role, const LVector3& position) {
    if (auto* hero = dynamic_cast<HeroPlayer*>(&role)) hero->set_position(position);
}

void BulletWorld::HitTargets(const CombatRolePtr& caster, const std::shared_ptr<BattleEffectInfo>& data) {
    HitResolution::HitTargets(caster, data);
}

void BulletWorld::BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data) {
    HitResolution::BeingSkilled(role, data);
}

}  // namespace Corvane
