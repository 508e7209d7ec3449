#pragma once
// A hit record: who acts, who receives, with which skill and effect row, where it strikes, the
// multiplier of its amounts and what the strike did (miss, critical, amount, shield absorbed).
// Shared by reference: an effect keeps the record that created it and every tick of the effect
// reuses and rewrites it, so modifiers added by passives pile up on a reused record.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle/skills/HitIdList.h"
#include "framework/config/SkillEffectConfigMap.h"
#include "math/LVector3.h"

namespace Corvane {

class IEffectCarrier;
class SkillInfo;

class BattleEffectInfo {
public:
    // Keys of modify: 1 damage, 2 critical rate, 3 shield amount. Index 0 of a modifier is not
    // read, 1 is a flat addition, 2 a factor per 10000.
    using Modifier = std::array<int32_t, 3>;

    // id = the record clock's time (UTC milliseconds; tests set the clock). The flag is not used.
    BattleEffectInfo();
    explicit BattleEffectInfo(bool state);

    int64_t id = 0;
    std::shared_ptr<IEffectCarrier> activeTarget;   // the acting role (caster)
    std::shared_ptr<IEffectCarrier> passiveTarget;  // the receiving role
    int32_t skillGroupId = 0;
    int32_t skillGroupSubType = 0;  // 1 big skill, 0 normal attack
    int64_t skillFactor = 10000;    // per 10000
    std::shared_ptr<SkillInfo> skill;
    LVector3 hitPos;                                       // where the skill strikes
    std::shared_ptr<const SkillEffectConfig> skillEffect;  // the effect row being applied
    bool miss = false;
    bool crit = false;
    bool block = false;      // never set by the simulation
    int32_t damageType = 0;  // 4 on the record that shows a rage gain
    int64_t damage = 0;      // damage dealt, HP healed or rage gained
    int32_t useShield = 0;   // total absorbed by shields; never reset between ticks
    OrderedMap<int32_t, Modifier> modify;
    HitIdList hurtTargetIds;  // roles this record has hit

    // The clock that stamps new records; null restores the wall clock. Returns the previous one.
    using Clock = std::function<int64_t()>;
    static Clock SetClock(Clock clock);
    // The id a record made now gets.
    static int64_t Stamp();
};

}  // namespace Corvane
