#pragma once
// One hit record: who acts, who receives, the skill and effect row, where it strikes and what the
// strike did (miss, critical, amount, shield absorbed). Shared by reference: an effect keeps the
// record that created it and every tick rewrites it, so modifiers added by passives pile up on a
// reused record. It extends the skill objects' record with the fields hit resolution writes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle/combat/ICombatRole.h"
#include "battle/skills/BattleEffectInfo.h"
#include "math/LVector3.h"

namespace Corvane {

class HitRecord : public BattleEffectInfo {
public:
    // Keys of modify: 1 damage, 2 critical rate, 3 shield amount. Index 0 of a modifier is not
    // read, 1 is a flat addition, 2 a factor per 10000.
    using Modifier = std::array<int32_t, 3>;

    // id = the record clock's time (UTC milliseconds; tests set the clock).
    HitRecord();
    explicit HitRecord(bool state);

    LVector3 hitPos;  // where the skill strikes
    bool miss = false;
    bool crit = false;
    bool block = false;      // never set by the simulation
    int32_t damageType = 0;  // 4 on the record that shows a rage gain
    int64_t damage = 0;      // damage dealt, HP healed or rage gained
    int32_t useShield = 0;   // total absorbed by shields; never reset between ticks
    OrderedMap<int32_t, Modifier> modify;
    std::vector<int64_t> hurtTargetIds;  // roles this record has hit

    // The acting and receiving roles as combat roles; null when absent or not a combat role.
    ICombatRole* Active() const { return dynamic_cast<ICombatRole*>(activeTarget.get()); }
    ICombatRole* Target() const { return dynamic_cast<ICombatRole*>(passiveTarget.get()); }

    // The clock that stamps new records; null restores the wall clock. Returns the previous one.
    using Clock = std::function<int64_t()>;
    static Clock SetClock(Clock clock);
};

}  // namespace Corvane
