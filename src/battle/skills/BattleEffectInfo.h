#pragma once
// A hit record: who acts, who receives, with which skill and effect row, and the multiplier of its
// amounts. Shared by reference: an effect keeps the record that created it. Only the fields the
// skill and effect objects read are here; hit resolution adds the rest.
#include <cstdint>
#include <memory>

#include "framework/config/SkillEffectConfigMap.h"

namespace Corvane {

class IEffectCarrier;
class SkillInfo;

class BattleEffectInfo {
public:
    int64_t id = 0;
    std::shared_ptr<IEffectCarrier> activeTarget;   // the acting role (caster)
    std::shared_ptr<IEffectCarrier> passiveTarget;  // the receiving role
    int32_t skillGroupId = 0;
    int32_t skillGroupSubType = 0;
    int64_t skillFactor = 10000;  // per 10000
    std::shared_ptr<SkillInfo> skill;
    std::shared_ptr<const SkillEffectConfig> skillEffect;  // the effect row being applied
};

}  // namespace Corvane
