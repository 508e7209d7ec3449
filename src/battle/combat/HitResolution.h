#pragma once
// Hit resolution: whom a striking sub-skill touches, which of its effects land (odds), the run of
// one effect on its carrier with the whole damage pipeline, thorns, and the taking of damage with
// death. Every random number comes from the battle's generator, in the order the steps take them;
// a skipped draw is never made up.
#include <memory>

#include "battle/combat/ICombatRole.h"
#include "battle/skills/BattleEffectInfo.h"

namespace Corvane {

class SkillEffect;

class HitResolution {
public:
    // The caster strikes with the record's sub-skill: the aimed role alone (bullet_mode 1) or
    // every role of its area, each through a record of its own. An area that touches nobody ends
    // the caster's sub-skill.
    static void HitTargets(const CombatRolePtr& caster, const std::shared_ptr<BattleEffectInfo>& data);
    // On the struck role: each effect of the sub-skill lands by its odds on the receiver or the
    // caster; an immediate effect runs inside its carrier's add.
    static void BeingSkilled(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data);
    // Runs effect once on its carrier, on the effect's own record (effect.Data).
    static void Effective(const CombatRolePtr& carrier, const std::shared_ptr<SkillEffect>& effect);
    // The struck role reflects part of the record's damage onto the attacker.
    static void DoThorns(const CombatRolePtr& struck, const std::shared_ptr<BattleEffectInfo>& data);
    // The role takes the record's damage; a lethal hit that no passive undoes kills it.
    static void OnHurt(const CombatRolePtr& role, const std::shared_ptr<BattleEffectInfo>& data);

private:
    static void Damage(ICombatRole& carrier, const CombatRolePtr& carrierPtr, SkillEffect& effect,
                       const std::shared_ptr<BattleEffectInfo>& data);
};

}  // namespace Corvane
