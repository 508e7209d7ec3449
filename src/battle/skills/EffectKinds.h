#pragma once
// What each effect kind does on its carrier when it takes effect (every kind but damage, which is
// hit resolution's): heals, displacements, dispels, attribute buffs, summons and copies, control
// states, knock-ups, immunities, shields, casts, buff states. Products are 64-bit and divisions
// truncate toward zero unless a step says 32 bits. Run between hit resolution's common steps.
#include <cstdint>
#include <memory>
#include <optional>

#include "battle/skills/IEffectRole.h"
#include "framework/config/ConfigJson.h"

namespace Corvane {

class EffectKinds {
public:
    // Runs effect's kind on the carrier with the effect's own record. Raises a BattleError
    // for kind rows too short for what they read or an attribute id outside the row.
    static void Run(IEffectRole& carrier, const EffectPtr& effect);

    // The amounts, apart for the tests and the presentation's previews.
    static int64_t HealAmount(IEffectRole& carrier, const SkillEffect& effect, const BattleEffectInfo& data);
    static int32_t ShieldValue(const SkillEffect& effect, const BattleEffectInfo& data);
    // A summon's place by p0[2]: 3 the origin, 2 in front of the target, 1 in front of the
    // summoner; none for other values.
    static std::optional<LVector3> SummonPoint(IEffectRole& carrier, const BattleEffectInfo& data,
                                               const IntArray& p0);

private:
    static void Attribute(IEffectRole& carrier, const SkillEffect& effect,
                          const std::shared_ptr<BattleEffectInfo>& data);
    static void Dispel(IEffectRole& carrier, const SkillEffect& effect);
    static void Summon(IEffectRole& carrier, const SkillEffect& effect,
                       const std::shared_ptr<BattleEffectInfo>& data);
    static void KnockUp(IEffectRole& carrier, const SkillEffect& effect);
    static void Shield(IEffectRole& carrier, SkillEffect& effect, const BattleEffectInfo& data);
};

}  // namespace Corvane
