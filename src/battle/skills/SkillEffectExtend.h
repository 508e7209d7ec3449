#pragma once
// The factory of skill effects.
#include <cstdint>
#include <memory>

#include "battle/skills/SkillEffect.h"

namespace Corvane {

struct SkillEffectExtend {
    // A new effect of the record's row on carrier, running or (immune carrier, instant row) not.
    static std::shared_ptr<SkillEffect> NewSkillEffect(const std::shared_ptr<IEffectCarrier>& carrier,
                                                       int32_t id, std::shared_ptr<BattleEffectInfo> record);
};

}  // namespace Corvane
