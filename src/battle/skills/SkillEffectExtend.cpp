/*
 * Allocates a skill effect and then runs Begin on it; shared_from_this does not work yet inside a
 * constructor, so the steps that report come second.
 */
#include "battle/skills/SkillEffectExtend.h"

#include "battle/BattlePool.h"

namespace Corvane {

std::shared_ptr<SkillEffect> SkillEffectExtend::NewSkillEffect(const std::shared_ptr<IEffectCarrier>& carrier,
                                                               int32_t id,
                                                               std::shared_ptr<BattleEffectInfo> record) {
    auto effect = MakePooled<SkillEffect>(SkillEffect::Token{}, carrier, id, std::move(record));
    effect->Begin();
    return effect;
}

}  // namespace Corvane
