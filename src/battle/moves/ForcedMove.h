#pragma once
// A role's moves other than projectiles: walking toward its locked target, marching in to its
// battle place, the displacements of a shift effect (knock, pull, dash, blink and the rest), and
// the recoil of a hit. Every destination of a forced move is kept on the field first; timed moves
// go to the role's move driver. Fixed-point products are rounded at each step, in written order.
#include <cstdint>

#include "battle/moves/IMover.h"
#include "framework/config/SkillEffectConfigMap.h"

namespace Corvane {

class ActorObject;

class ForcedMove {
public:
    // One frame of walking toward the locked target; the move state decides when it is near.
    static void Run(IMover& mover, LFloat frameTime);
    // One frame of the march; passing the place ends it where the step put the role.
    static void Shift(IMover& mover, LFloat frameTime);
    // The displacement of the mover by a shift effect row. caster, target: the record's acting
    // and receiving roles (the caster may be the mover); hitPos: the record's strike point.
    // Raises a BattleError for a row with fewer than four entries.
    static void OnRun(IMover& mover, const ActorObject& caster, const ActorObject& target,
                      const LVector3& hitPos, const SkillEffectConfig& row);
    // Recoil: distance back along the facing, over duration.
    static void BackOff(IMover& mover, LFloat distance, LFloat duration);

    // Blinks land after this delay (ms as raw) on the mover's own timer.
    static constexpr LFloat kBlinkDelay{true, 700};
};

}  // namespace Corvane
