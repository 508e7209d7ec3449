/*
 * Stamps each new hit record with an id from a replaceable clock, or from Util::GetTime when none
 * is set.
 */
#include "battle/skills/BattleEffectInfo.h"

#include <utility>

#include "framework/core/Util.h"

namespace Corvane {

namespace {
// A function-local static is built on first use, so records made during static initialisation find
// it ready.
BattleEffectInfo::Clock& RecordClock() {
    static BattleEffectInfo::Clock clock;
    return clock;
}
}  // namespace

BattleEffectInfo::BattleEffectInfo() : id(Stamp()) {}

int64_t BattleEffectInfo::Stamp() {
    const Clock& clock = RecordClock();
    return clock ? clock() : Util::GetTime();
}

BattleEffectInfo::BattleEffectInfo(bool /*state*/) : BattleEffectInfo() {}

BattleEffectInfo::Clock BattleEffectInfo::SetClock(Clock clock) {
    return std::exchange(RecordClock(), std::move(clock));
}

}  // namespace Corvane
