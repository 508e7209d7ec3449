#pragma once
// One applied instance of a skill-effect row on a role: its clock in logic time, when it starts,
// ticks, stacks, refreshes and ends, and the report of each moment to the role that carries it
// (which does the actual work). Built only through SkillEffectExtend::NewSkillEffect and stepped by
// the carrier's frame with the carrier's frame time.
//
// Lifetime: the carrier owns its effects; an effect owns its sub-effects list (the sub-effects are
// carried by their own roles) and its hit record. A row may list itself as its own sub-effect, so
// the carrier calls Dispose when it lets its effects go, which breaks such cycles.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/IEffectCarrier.h"
#include "math/LFloat.h"

namespace Corvane {

class SkillEffect : public std::enable_shared_from_this<SkillEffect> {
public:
    using State = SkillEffectState;

    std::weak_ptr<IEffectCarrier> heroPlayer;  // the carrier, receiver of every report
    LFloat timeCount;                          // since creation (no ticks) or since the last tick
    LFloat duration;  // no ticks: total lifetime from creation; ticks: what remains. MaxValue: forever
    LFloat interval;  // tick period; 0: no ticks
    std::shared_ptr<const SkillEffectConfig> config;
    LFloat updateTime;  // accumulator of the once-a-second progress report
    int32_t Value = 0;  // the amount still held (a shield's pool)
    int32_t CurrStack = 1;
    std::vector<std::shared_ptr<SkillEffect>> subEffects;
    std::shared_ptr<BattleEffectInfo> Data;
    int32_t Id = 0;  // instance id within the carrier
    int32_t BuffId = 0;
    int32_t BuffType = 0;
    int32_t BuffSubType = 0;
    bool IsActive = false;

    // (Re)computes the lifetime; raises EFFECTIVE on a start, or on a refresh of a kind listed in
    // the battle constants, unless the row's first_injury is set.
    void Start(bool isStart);
    // Creates the row's sub-effects on the record's receiver or caster.
    void AddSubEffect(const std::shared_ptr<BattleEffectInfo>& record);
    // Advances the clock by frameTime: at most one tick per call; ends the effect when due.
    void Update(LFloat frameTime);
    // One more stack (up to the row's superposition) and a restart.
    void Refresh();
    // Drains up to requested from Value; an emptied pool ends the effect in the battle frame's
    // delayed-call pass.
    int32_t GetValue(int32_t requested);
    bool DelayDestroy() const { return isDestroy; }
    // true schedules one more Destroy due at once (in the frame's delayed-call pass).
    void DelayDestroy(bool value);
    // Ends the effect and its sub-effects, reporting DEL each time it is called.
    void Destroy();
    void CallEvent(State state);
    // Lets go of the sub-effects and the record without reporting anything.
    void Dispose();

    struct Token {};
    SkillEffect(Token, const std::shared_ptr<IEffectCarrier>& carrier, int32_t id,
                std::shared_ptr<BattleEffectInfo> record);
    // Construction steps that report to the carrier (they need the effect to be shared already).
    void Begin();

private:
    // Start on the carrier its caller already holds.
    void Start(IEffectCarrier& carrier, bool isStart);

    bool isDestroy = false;
    bool destroying = false;  // a Destroy of this effect is under way
};

}  // namespace Corvane
